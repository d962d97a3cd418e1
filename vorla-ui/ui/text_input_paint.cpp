// A text input in the paint pass: its box, a clip, the placeholder, the gutter, decorations
// behind, annotated ranges, selections, the coloured text, fold placeholders, the composition underline,
// decorations over it, diagnostics and carets, then the clip lifted again. The selections
// and carets of single-line and multi-line fields are painted by single_line_paint.cpp and
// multiline_paint.cpp.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/geometry.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/text_glyph_walk.hpp"
#include "vorla-ui/ui/text_input_paint.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

// A floor for the border of focused fields and of fields with an error; a wider border of the
// record's own is kept.
constexpr float min_focus_border = 1.5f;
constexpr float caret_room = 1.5f;  // keeps a caret at the end of a single-line text visible
// A mask text holds no line break: one line from 0.
constexpr std::uint64_t mask_line_starts[] = {0};

// `text` at 0.3 of its alpha over the border colour.
Rgba hover_border(Rgba border, Rgba text) {
    // Source-over blending with straight alpha: g is the text's share and t the resulting alpha.
    // With both colours opaque, g is 0.3, t is 1 and each channel becomes 0.7 of the border plus
    // 0.3 of the text.
    const float g = 0.3f * text.a;
    const float a = border.a;
    const float t = a * (1.0f - g) + g;
    // Two fully transparent colours would make channel divide by zero. The negated comparison also
    // catches a NaN alpha.
    if (!(t > 0.0f)) return Rgba{};
    const auto channel = [&](float b, float k) { return (b * a * (1.0f - g) + k * g) / t; };
    return Rgba{channel(border.r, text.r), channel(border.g, text.g), channel(border.b, text.b),
                t};
}

// The text input's annotated ranges at the revision it is painted for.
void paint_annotations(Ui& ui, const TextInputPaint& input, std::uint64_t length, Rgba color,
                       PaintRange paint_range, PaintList& list) {
    const AnnotationRecord* record = UiInternal::text_state(ui).annotations.find(input.id);
    if (!record) return;
    const auto* content = std::get_if<TextInputContent>(&ui.node(input.id).content);
    // The layout pass stores the ranges back for the revision it lays out.
    std::vector<AnnotatedRange> carried;
    // The pointer avoids copying the stored ranges when their revision is current. Otherwise it
    // points into carried, which is declared outside the branch so that it outlives the loop
    // below.
    const std::vector<AnnotatedRange>* ranges = &record->ranges;
    if (content && record->revision != content->text.revision()) {
        carried = ui.current_annotations(input.id);
        ranges = &carried;
    }
    for (const AnnotatedRange& range : *ranges) {
        // Ranges are clipped to the text: with a length of 10, 8 to 15 paints as 8 to 10, and 12
        // to 15 is dropped.
        const std::uint64_t end = std::min(range.end, length);
        if (range.start < end) paint_range(ui, input, range.start, end, color, list);
    }
}

// One text input painted: what its steps share, and the steps in the order they paint, each
// over what the ones before it laid down.
class TextInputPainter {
  public:
    TextInputPainter(Ui& ui, WidgetId id, Rect rect, const WidgetNode& record, const FieldText& field,
                     PaintList& list)
        : ui_(ui),
          id_(id),
          rect_(rect),
          record_(record),
          field_(field),
          theme_(ui.theme_of(id)),
          palette_(theme_.palette),
          focused_(UiInternal::focus_state(ui).focused == id),
          multiline_(record.multiline),
          tables_(UiInternal::text_paint_tables(ui)),
          list_(list) {}

    void paint_box();
    void push_clip();
    void scroll();
    void paint_placeholder();
    // The gutter and the decorations behind the text, and the rows in the clip, once: every
    // step after this one paints over them.
    void gather_rows(float gutter);
    void paint_selections();
    void paint_text();
    // Decorations over the text, diagnostics and carets.
    void paint_over();
    void pop_clip();

  private:
    Ui& ui_;
    const WidgetId id_;
    const Rect rect_;
    const WidgetNode& record_;
    const FieldText& field_;
    const Theme& theme_;
    const Palette& palette_;
    const bool focused_;
    const bool multiline_;
    TextPaintTables& tables_;
    PaintList& list_;
    // The clip's.
    Point content_;  // the text origin, unscrolled
    // Empty when no content width is known; the clip then stays the whole box and a right-to-left
    // placeholder keeps the default alignment.
    std::optional<float> content_w_;
    // The culling state as it was before this field, put back by pop_clip.
    CullingClip saved_;
    RunWindow window_;
    // The scrolls'.
    float vs_ = 0.0f;
    Point origin_;  // the text origin less both scrolls
    // The rows'.
    const TextLayout* layout_ = nullptr;
    std::optional<VisibleRuns> rows_;  // outside the folds, those under a fold moved up
    std::optional<DisplayText> display_;
    // Points into display_, so display_ must not be reassigned while this is in use. Null for
    // multi-line fields and for text shown unmasked.
    const SecretMask* mask_ = nullptr;
    // Holds a pointer to display_ and is filled last in gather_rows; the selection, text and caret
    // steps dereference it.
    std::optional<TextInputPaint> marks_;
};

// An error outranks focus, and focus outranks hover. Hover changes the colour but not the width,
// so a field with a zero border width shows no border under the pointer.
void TextInputPainter::paint_box() {
    const Rgba fill = record_.fill.a > 0.0f ? record_.fill : palette_.field;
    float border_width = record_.border_width;
    Rgba border = record_.border_color;
    if (record_.error_text) {
        border_width = std::max(border_width, min_focus_border);
        border = palette_.danger;
    } else if (focused_) {
        border_width = std::max(border_width, min_focus_border);
        border = palette_.accent;
    } else if (ui_.pointer_state(id_) != 0) {
        border = hover_border(border, palette_.text);
    }
    const bool border_visible = border_width > 0.0f && border.a > 0.0f;
    const CornerRadii& radii = record_.corner_radii;
    // A rounded field goes out as a Box even without a border, with width 0, because FilledRect
    // carries no radii.
    if (std::any_of(radii.begin(), radii.end(), [](float r) { return r > 0.0f; })) {
        list_.push_back(DrawCommand::Box{record_.border_sides, rect_, fill, radii,
                                         border_visible ? border_width : 0.0f, border});
    } else if (border_visible) {
        list_.push_back(DrawCommand::Box{record_.border_sides, rect_, fill,
                                         CornerRadii{0.0f, 0.0f, 0.0f, 0.0f}, border_width, border});
    } else {
        list_.push_back(DrawCommand::FilledRect{rect_, fill});
    }
}

// Sets content_, which scroll and the later steps measure from, and window_, which decides the
// rows that gather_rows keeps.
void TextInputPainter::push_clip() {
    const Point* found_origin = UiInternal::layout_pass_state(ui_).content_origins.find(id_);
    content_ = found_origin ? *found_origin : Point{rect_.x, rect_.y};
    content_w_ = ui_.content_width(id_);
    Rect clip{rect_.x, rect_.y, rect_.width, rect_.height};
    // A single-line field is clipped to its content, so scrolled text does not run into the
    // padding. For a box at x 10 of width 200 with content at 18 of width 184, right is min(210,
    // 203.5), and the clip starts at 18 with width 185.5.
    if (!multiline_ && content_w_) {
        clip.x = std::max(content_.x, rect_.x);
        const float right = std::min(rect_.x + rect_.width, content_.x + *content_w_ + caret_room);
        clip.width = std::max(right - clip.x, 0.0f);
    }
    list_.push_back(DrawCommand::PushClip{clip});
    CullingClip& culling = UiInternal::paint_state(ui_).culling;
    // Saved before the narrowing below, or pop_clip would restore the narrowed rectangle. When
    // culling is inactive the rectangle is left alone and no bounds are passed to the window.
    saved_ = culling;
    if (saved_.active) culling.rect = intersect_clip(saved_.rect, clip);
    window_ = RunWindow::of(culling.active ? std::optional(culling.rect) : std::nullopt);
}

// The text origin, with the horizontal scroll the queries answer: an unedited single-line
// field shows its default, whatever it stored while edited.
void TextInputPainter::scroll() {
    const float hs = ui_.text_scroll_x(id_);
    if (multiline_) {
        // The stored offset may exceed what the text now allows, so it is limited for this paint
        // without being written back. Ten lines of 20 make 200; a box 120 high with a top inset of
        // 8 shows 104, so a stored 150 becomes 96. The inset is counted twice, for top and bottom.
        // Without line totals just the lower bound of 0 applies.
        const float* stored_y = UiInternal::scroll_state(ui_).text_scroll_y.find(id_);
        vs_ = std::max(stored_y ? *stored_y : 0.0f, 0.0f);
        if (const VisibleTotals* totals = UiInternal::text_state(ui_).line_totals.find(id_)) {
            const float line = record_.text_size * record_.line_height_factor;
            const float content_h = float(totals->lines) * line;
            const float visible_h = rect_.height - 2.0f * (content_.y - rect_.y);
            vs_ = std::min(std::max(content_h - visible_h, 0.0f), vs_);
        }
    }
    origin_ = Point{content_.x - hs, content_.y - vs_};
}

void TextInputPainter::paint_placeholder() {
    // A running composition hides the placeholder although the field's own text is still empty.
    if (field_.len() != 0 || ui_.current_composition(id_)) return;
    const TextLayout* placeholder = ui_.placeholder_layout(id_);
    if (!placeholder) return;
    TextAlignment alignment;
    if (ui_.right_to_left() && content_w_) alignment = TextAlignment{true, *content_w_, 1.0f};
    // Drawn from the unscrolled content_, so no scroll offset moves the placeholder.
    paint_text_layout(ui_, *placeholder, content_.x, content_.y, palette_.text_faint, alignment, std::nullopt,
                      list_);
}

// Without a layout the row list is left empty, but display_ and marks_ are still set, because the
// single-line caret is painted from them even then.
void TextInputPainter::gather_rows(float gutter) {
    TextState& state = UiInternal::text_state(ui_);
    layout_ = state.layouts.find(id_);
    if (layout_) rows_ = state.visible_runs(id_, *layout_);
    // The gutter takes the unscrolled x and the scrolled y: it follows the lines vertically and
    // stays put when the text moves sideways.
    if (layout_ && gutter > 0.0f)
        ui_.paint_text_gutter(id_, rect_, content_.x, origin_.y, theme_, focused_, list_);
    if (layout_) ui_.paint_text_decorations(id_, *layout_, origin_.x, origin_.y, 1, list_);

    std::vector<text::LayoutRun>& shown = tables_.rows;
    // The row list is shared between fields through the paint tables, so rows of a field painted
    // earlier must go first.
    shown.clear();
    // The walk takes its own copy of rows_, so rows_ stays at its start for the diagnostics and
    // the composition underline, which walk it again.
    if (rows_)
        for_each_visible_run(*rows_, origin_.y, window_, [&](const text::LayoutRun& row) {
            shown.push_back(row);
            return true;
        });
    display_ = ui_.display_text(id_);
    // Taken after display_ is assigned, since it points inside that optional.
    mask_ = multiline_ || !display_->mask ? nullptr : &*display_->mask;
    marks_ = TextInputPaint{id_, rect_, content_, origin_, vs_, shown, &*display_};
}

// Annotated ranges, under the selections, by the selections' own range painter; then each
// extra caret's selection and the main one, or the selection an unfocused field remembers.
void TextInputPainter::paint_selections() {
    const std::uint64_t length = field_.len();
    // Both painters share one signature, so annotations, extra carets and the main selection below
    // need no further test for the kind of field.
    const auto paint_selection = multiline_ ? paint_multiline_selection : paint_single_line_selection;
    if (layout_) paint_annotations(ui_, *marks_, length, palette_.highlight, paint_selection, list_);

    std::optional<std::pair<std::uint64_t, std::uint64_t>> selected;
    Rgba selection_color = palette_.text_selection;
    if (focused_) {
        if (layout_)
            for (const Caret& caret : ui_.extra_carets(id_))
                if (caret.is_selection())
                    paint_selection(ui_, *marks_, caret.start(), caret.end(), palette_.text_selection, list_);
        const FocusState& focus = UiInternal::focus_state(ui_);
        // The stored caret and anchor may lie past the end of the text, so both are clamped. A
        // missing anchor equals the caret and gives an empty range, which is not painted. Caret 3
        // with anchor 7 and caret 7 with anchor 3 both give 3 to 7.
        const std::uint64_t caret = std::min(focus.caret, length);
        const std::uint64_t anchor = focus.anchor ? std::min(*focus.anchor, length) : caret;
        selected = std::pair{std::min(caret, anchor), std::max(caret, anchor)};
    } else if (const std::optional<RememberedSelection> kept = ui_.remembered_selection(id_)) {
        // An unfocused field shows its kept selection in the secondary colour, which sets it apart
        // from the focused one.
        selected = std::pair{kept->start, kept->end};
        selection_color = palette_.selection_secondary;
    }
    if (selected && selected->first != selected->second && layout_)
        paint_selection(ui_, *marks_, selected->first, selected->second, selection_color, list_);
}

// The glyphs in their colour spans (moved onto the mask, or past the composition), the fold
// placeholders and the composition's underline.
void TextInputPainter::paint_text() {
    // Also guards the use of *rows_ at the end, as gather_rows fills rows_ just when there is a
    // layout.
    if (!layout_) return;
    const Rgba text_color = record_.text_color.value_or(palette_.text);
    const DisplayText& display = *display_;
    const std::vector<ColorSpan>* spans = tables_.color_spans.find(id_);
    std::span<const ColorSpan> lookup;
    std::span<const std::uint64_t> starts;
    std::uint64_t comp_column = 0;
    std::uint64_t comp_length = 0;
    // A line number no row should have, so the composition test in the glyph loop fails unless a
    // composition is set below.
    std::uint64_t comp_line = std::numeric_limits<std::uint64_t>::max();
    if (spans) {
        // Glyphs of a masked field carry offsets into the mask, so the spans are translated into
        // those offsets once, before the loop. The result sits in a shared table that lookup
        // views, so the table must stay unchanged until the glyphs are done.
        if (mask_) {
            tables_.shifted.clear();
            for (const ColorSpan& span : *spans)
                tables_.shifted.push_back(
                    ColorSpan{display.to_display(span.start), display.to_display(span.end), span.color});
            lookup = tables_.shifted;
            starts = mask_line_starts;
        } else {
            // Spans and line starts count in the field's own text, which does not contain the
            // composition. Its line, column and byte length are kept so that glyph offsets can be
            // brought back to that text.
            lookup = *spans;
            starts = layout_->line_starts_of(field_.as_str());
            if (display.composition) {
                comp_line = display.composition->line;
                comp_column = display.composition->column;
                comp_length = display.composition->text.view().size();
            }
        }
    }
    GlyphRuns runs{&list_};
    for (const text::LayoutRun& run : marks_->rows) {
        // Without spans starts is empty and the 0 goes unused; the bounds test also covers a row
        // whose line has no recorded start.
        const std::uint64_t line_start = run.line_i < starts.size() ? starts[run.line_i] : 0;
        for (const text::LayoutGlyph& glyph : run.glyphs) {
            Rgba color = text_color;
            if (spans) {
                std::uint64_t in_line = glyph.start;
                bool own = true;
                // With a composition at column 4 of length 3, a glyph at 5 belongs to it and keeps
                // the plain text colour. A glyph at 9 is looked up at 6, its place in the field's
                // own text. Glyphs before column 4, and those on other lines, need no shift.
                if (run.line_i == comp_line && in_line >= comp_column) {
                    if (in_line < comp_column + comp_length) own = false;
                    else in_line -= comp_length;
                }
                if (own) color = span_color(lookup, line_start + in_line, text_color);
            }
            runs.push(glyph, origin_.x, run.line_y + origin_.y, color);
        }
    }
    // Sends out the last pending group. Without it those glyphs would be missing from the list,
    // and it has to precede the placeholders and the underline, which paint over the text.
    runs.flush();
    ui_.paint_fold_placeholders(id_, origin_.x, origin_.y, theme_, list_);
    paint_composition_underline(*marks_, multiline_, *rows_, ui_.scale_factor(), text_color, list_);
}

void TextInputPainter::paint_over() {
    if (layout_) {
        // The last argument picks the layer: 0 here for decorations over the text, 1 in
        // gather_rows for those behind it.
        ui_.paint_text_decorations(id_, *layout_, origin_.x, origin_.y, 0, list_);
        const Diagnostics* diagnostics = tables_.diagnostics.find(id_);
        // Diagnostics are painted just for the revision they were made for. Unlike annotations
        // they are not carried through edits, so after a change they stay hidden until a set with
        // the new revision arrives.
        if (diagnostics && diagnostics->revision == field_.revision() && !diagnostics->items.empty()) {
            const std::vector<std::uint64_t>& starts = layout_->line_starts_of(field_.as_str());
            const TextDecoration wavy{0, 0, palette_.danger, 2};
            for (const Diagnostic& diagnostic : diagnostics->items) {
                range_rects(*rows_, starts, diagnostic.start, diagnostic.end, origin_.x, origin_.y, window_,
                            tables_.rects);
                for (const Rect& piece : tables_.rects) paint_text_decoration(piece, wavy, list_);
            }
        }
    }
    // A single-line caret needs no layout, while the multi-line carets do. Both come last, so
    // nothing else in the field covers them.
    if (focused_ && ui_.caret_blink_visible()) {
        if (!multiline_)
            paint_single_line_caret(ui_, *marks_, palette_.caret, list_);
        else if (layout_)
            paint_multiline_carets(ui_, *marks_, palette_.caret, list_);
    }
}

void TextInputPainter::pop_clip() {
    // Must pair with push_clip: the list needs one PopClip for its PushClip, and whatever is
    // painted next must be culled by the rectangle that applied before this field.
    UiInternal::paint_state(ui_).culling = saved_;
    list_.push_back(DrawCommand::PopClip{});
}

}  // namespace

// The span views either the stored carets or a buffer in the paint state, and owns neither. A
// later call that carries carets again overwrites that buffer, so use the result before asking
// again. Fields other than the one being edited get an empty span.
std::span<const Caret> Ui::extra_carets(WidgetId id) {
    const CaretState& state = *carets_;
    if (focus_->edited != id || state.extra.empty()) return {};
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    if (input && state.revision == input->text.revision()) return state.extra;
    // The text moved on since the carets were stored: carried through its edits.
    paint_->text.carets = carets();
    return paint_->text.carets;
}

std::optional<RememberedSelection> Ui::remembered_selection(WidgetId id) const {
    const RememberedSelection* kept = carets_->remembered.find(id);
    return kept ? std::optional(*kept) : std::nullopt;
}

// Paints nothing for a widget without a laid-out rectangle or one that is not a text input. The
// order of the steps is fixed by data as well as by layering: push_clip sets content_, scroll
// derives origin_ from it, gather_rows needs both to pick rows and fill marks_, and the steps
// after that read marks_.
void Ui::paint_text_input(WidgetId id, PaintList& list) {
    const Rect* laid = layout_pass_->rects.find(id);
    if (!laid) return;
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    if (!input) return;
    TextInputPainter painter(*this, id, *laid, record, input->text, list);
    painter.paint_box();
    painter.push_clip();
    painter.scroll();
    painter.paint_placeholder();
    painter.gather_rows(gutter_width(id));
    painter.paint_selections();
    painter.paint_text();
    painter.paint_over();
    painter.pop_clip();
}

// Takes rows by value, so walking them leaves the caller's walk where it was.
void paint_composition_underline(const TextInputPaint& input, bool multiline, VisibleRuns rows,
                                 float scale, Rgba color, PaintList& list) {
    const CompositionRecord* composition = input.display->composition;
    if (!composition) return;
    const SecretMask* mask =
        multiline || !input.display->mask ? nullptr : &*input.display->mask;
    // Masked text is a single line, as is any single-line field, so the line is 0 there whatever
    // the composition records.
    const std::uint64_t line = multiline ? composition->line : 0;
    const std::uint64_t at = composition->column;
    // Columns are turned into mask offsets when there is a mask, so the underline lies beneath the
    // mask's glyphs rather than at the hidden text's positions.
    const auto shown = [&](std::uint64_t column) {
        return text::Cursor{std::size_t(line), std::size_t(masked_offset(mask, column))};
    };
    // Each call walks a fresh copy, since the second underline needs the same rows again. A
    // wrapped line gives several rows, and the loop passes each one until the line number changes.
    // The vertical origin is the unscrolled one because the scroll is passed separately; origin.y
    // would subtract it twice.
    const auto underline = [&](std::uint64_t from, std::uint64_t to, float height) {
        VisibleRuns walk = rows;
        walk.skip_to(std::size_t(line));
        for (std::optional<text::LayoutRun> run = walk.next(); run && run->line_i == line;
             run = walk.next())
            paint_range_highlight(*run, shown(from), shown(to), height,
                                  Point{input.origin.x, input.content.y}, input.scroll_y, color,
                                  list);
    };
    // The whole composition gets a thin line, and a non-empty cursor range inside it one twice as
    // thick. At column 4 with 6 bytes of text and a cursor range of 2 to 5, the thin line spans 4
    // to 10 and the thick one 6 to 9; at scale 2 they are 2 and 4 high.
    underline(at, at + composition->text.view().size(), scale);
    if (composition->cursor && composition->cursor->first != composition->cursor->second)
        underline(at + composition->cursor->first, at + composition->cursor->second, 2 * scale);
}

}  // namespace vorla
