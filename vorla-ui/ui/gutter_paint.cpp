// The gutter of a multi-line text input in the paint pass: a highlight across every visual
// row of a line that holds a caret, then once per line its marker bar, its fold chevron and
// its number, right-aligned against the fold strip. The walk is culled by the paint clip,
// so its cost follows the visible lines.

#include "vorla-ui/ui/gutter_paint.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/text_glyph_walk.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// The result is neither sorted nor freed of duplicates; the painter only searches it, so two
// carets on one line do no harm.
void caret_positions(std::optional<std::uint64_t> main, std::span<const Caret> carets,
                     std::vector<std::uint64_t>& out) {
    out.clear();
    if (main) out.push_back(*main);
    for (const Caret& caret : carets) out.push_back(caret.head);
}

void positions_to_lines(std::vector<std::uint64_t>& offsets, const FieldText& text) {
    const std::uint64_t length = text.len();
    for (std::uint64_t& offset : offsets) {
        // An offset can be stale, so 12 in a text of 10 bytes becomes 10. The walk back stops at 0
        // at the latest.
        std::uint64_t at = std::min(offset, length);
        while (at > 0 && !text.is_char_boundary(at)) --at;
        offset = text.line_of_byte(at);
    }
}

namespace {

// Both factors multiply the alpha of the selection colour: an alpha of 0.4 becomes 0.14 with focus
// and 0.063 without.
constexpr float focused_highlight = 0.35f;
constexpr float unfocused_highlight = 0.1575f;

// The label of line `line` in the numbers buffer: its first row, with the row's height.
const text::LayoutLine* number_row(const GutterLabels& labels, std::size_t line) {
    // Returns null for a line that has no label or whose label has no laid-out row, and the caller
    // then paints no number.
    const std::vector<text::BufferLine>& lines = labels.buffer.lines();
    if (line >= lines.size()) return nullptr;
    const std::vector<text::LayoutLine>* rows = lines[line].layout();
    return rows && !rows->empty() ? &rows->front() : nullptr;
}

}  // namespace

// Works out the caret lines, colours and horizontal positions once, then walks the visible rows
// from top to bottom. Within a row the highlight is pushed first, so the bar, chevron and number
// come after it in the paint list.
void Ui::paint_text_gutter(WidgetId id, const Rect& rect, float origin_x, float origin_y,
                           const Theme& theme, bool focused, PaintList& list) {
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!input || !layout || !(gutter_width(id) > 0.0f)) return;
    const FieldText& text = input->text;
    const Palette& palette = theme.palette;
    const float scale = scale_factor_;

    std::vector<std::uint64_t>& caret_lines = paint_->text.caret_lines;
    // With focus the live carets count, extra ones included. Without it only the caret of the
    // remembered selection does, and if nothing is remembered the list stays empty and no line is
    // highlighted.
    if (focused) {
        caret_positions(focus_->caret, extra_carets(id), caret_lines);
    } else {
        const std::optional<RememberedSelection> kept = remembered_selection(id);
        caret_positions(kept ? std::optional(kept->caret) : std::nullopt, {}, caret_lines);
    }
    // From here on caret_lines holds line indices and no longer byte offsets, ready to be compared
    // with a row's line_i.
    positions_to_lines(caret_lines, text);
    Rgba highlight = palette.text_selection;
    highlight.a *= focused ? focused_highlight : unfocused_highlight;

    const Folds* folds = text_state_->folds.find(id);
    const bool fold_strip = shows_fold_gutter(record, folds);
    const float strip = fold_strip ? fold_gutter_width(record.text_size) : 0.0f;
    // Positions run leftwards from the text. With origin_x 100, a strip of 21 and an inset of 6,
    // the strip starts at 79 and the numbers end at 73, so a label 16 wide starts at 57.
    const float gutter_left = origin_x - strip;
    const float inset = theme.metrics.text_inset * scale;
    const float number_right = gutter_left - inset;
    const Rgba own_text = record.text_color.value_or(palette.text);
    const Rgba secondary = secondary_text_color(theme, record);
    // Null when the input has no markers; the loop then skips the search for them.
    const std::vector<LineMarker>* markers = paint_->text.line_markers.find(id);
    const GutterLabels* numbers =
        record.build.effective_style.line_numbers ? text_state_->gutter_labels.find(id) : nullptr;

    const CullingClip& culling = paint_->culling;
    // Without an active clip the window gets no rectangle to limit the rows by.
    const RunWindow window =
        RunWindow::of(culling.active ? std::optional(culling.rect) : std::nullopt);
    VisibleRuns rows = text_state_->visible_runs(id, *layout);
    std::uint64_t fetched = 0;
    std::optional<std::size_t> last_line;
    bool past = false;
    while (std::optional<text::LayoutRun> row = rows.next()) {
        ++fetched;
        const float top = origin_y + row->line_top;
        const float height = row->line_height;
        // A row outside the window is skipped while the walk is still above the visible part. Once
        // `past` is set, the rows below cannot be visible either and the walk ends.
        if (!window.meets(top, height, past)) {
            if (past) break;
            continue;
        }
        const std::size_t line = row->line_i;
        const bool caret_line =
            std::find(caret_lines.begin(), caret_lines.end(), line) != caret_lines.end();
        // Comes before the check for a repeated line, so that the continuation rows of a wrapped
        // line are highlighted too.
        if (caret_line)
            list.push_back(DrawCommand::FilledRect{Rect{rect.x, top, rect.width, height}, highlight});
        if (last_line == line) continue;
        last_line = line;

        const LineMarker* marker = nullptr;
        if (markers) {
            // If several markers name the same line, the first in the list wins.
            const auto found = std::find_if(markers->begin(), markers->end(),
                                            [&](const LineMarker& m) { return m.line == line; });
            if (found != markers->end()) marker = &*found;
        }
        // The bar leaves 3 free above and below: a row 20 high gives a bar of 14. The lower limit
        // of 1 keeps it visible in rows of 7 or less.
        if (marker)
            list.push_back(DrawCommand::FilledRect{
                Rect{rect.x + inset, top + 3.0f, 3.0f * scale, std::max(height - 6.0f, 1.0f)},
                marker->color});

        if (fold_strip) {
            const FoldState state = fold_state_at_line(id, line);
            if (state != FoldState::none) {
                // A text size of 15 gives a chevron of 12. Its position is centred in the strip
                // and the row, then rounded to whole units.
                const float size = std::round(record.text_size * 0.8f);
                const bool folded = state == FoldState::folded;
                const BuiltinSvg& icon =
                    folded ? builtin_icons::chevron_right : builtin_icons::chevron_down;
                list.push_back(DrawCommand::Svg{
                    icon.text, icon.key,
                    Point{std::round((strip - size) * 0.5f + gutter_left),
                          std::round((height - size) * 0.5f + top)},
                    size, size, folded ? own_text : secondary});
            }
        }

        if (const text::LayoutLine* label = numbers ? number_row(*numbers, line) : nullptr) {
            // The number is the last thing drawn for a line, so moving on to the next row here
            // skips nothing else.
            if (label->glyphs.empty()) continue;
            // A label row without a height of its own takes the line height its buffer was laid
            // out with.
            const float own = label->height > 0.0f ? label->height
                                                   : numbers->buffer.metrics().line_height;
            // Centres ascent plus descent in the label's height. With a height of 20, ascent 12
            // and descent 4, 2 are left above, and the baseline lies 14 below the top.
            const float baseline =
                top + (own - (label->ascent + label->descent)) * 0.5f + label->ascent;
            // A marker's colour wins over the caret line's, and the caret line's over the
            // secondary colour.
            const Rgba color = marker ? marker->color : caret_line ? own_text : secondary;
            GlyphRuns glyphs{&list};
            const float x = number_right - label->width;
            for (const text::LayoutGlyph& glyph : label->glyphs) glyphs.push(glyph, x, baseline, color);
            glyphs.flush();
        }
    }
    // Counts the rows fetched, including those the clip skipped.
    counters_.painted_text_runs += fetched;
}

}  // namespace vorla
