// Rich text: the pieces its laid-out rows are cut into by span, the link under a point, a
// link's rectangles, activating a link, and painting backgrounds, coloured text and
// decorations.

#include "vorla-ui/ui/rich.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Null when the widget holds some other kind of content; the callers turn that into an empty
// answer.
const RichTextContent* rich_of(const WidgetNode& record) { return std::get_if<RichTextContent>(&record.content); }

// The number of the link that holds `offset`.
std::optional<std::size_t> link_holding(std::span<const LinkRun> links, std::uint64_t offset) {
    // Ranges are half-open: where one link covers 3 to 7 and the next 7 to 9, offset 7 belongs to
    // the second.
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].start <= offset && offset < links[i].end) return i;
    return std::nullopt;
}

}  // namespace

// Walks the rows of the cached layout and joins neighbouring runs that carry the same span mark.
// link_at, link_rects and paint_rich_text all pass the one buffer in text_state_, so the pieces
// one of them collects last only until the next call. The buffer is emptied before the early
// returns, so a widget without a layout never shows another widget's pieces.
void Ui::collect_rich_pieces(WidgetId id, std::vector<RichPiece>& out) const {
    out.clear();
    const WidgetNode& record = node(id);
    const RichTextContent* rich = rich_of(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (rich == nullptr || layout == nullptr) return;
    const Point* found = layout_pass_->content_origins.find(id);
    const Point origin = found ? *found : Point{};
    const TextAlignment alignment = rich_alignment(id);
    text::LayoutRunIter rows = layout->buffer.layout_runs();
    while (const std::optional<text::LayoutRun> row = rows.next()) {
        if (row->runs.empty()) continue;
        const float shift = alignment_shift(alignment, *row);
        // Each pass takes the longest stretch of equal marks and then jumps past it. Marks 1, 1,
        // 2, 1 give three pieces, so a span can have several pieces in one row.
        for (std::size_t i = 0; i < row->runs.size();) {
            const std::uint32_t metadata = row->runs[i].metadata;
            float left = row->runs[i].x;
            float right = row->runs[i].x + row->runs[i].width;
            float size = row->runs[i].font_size;
            std::size_t j = i + 1;
            // Taking the smallest left and the largest right edge makes the piece cover its runs
            // whatever order their x values come in.
            for (; j < row->runs.size() && row->runs[j].metadata == metadata; ++j) {
                left = std::min(left, row->runs[j].x);
                right = std::max(right, row->runs[j].x + row->runs[j].width);
                size = std::max(size, row->runs[j].font_size);
            }
            RichPiece piece;
            // Layout marks each run with its span's index plus one (0: no span).
            if (metadata != 0 && metadata - 1 < rich->spans.size()) piece.span = metadata - 1;
            piece.x = origin.x + shift + left;
            piece.width = right - left;
            piece.y = origin.y + row->line_top;
            piece.height = row->line_height;
            piece.baseline = origin.y + row->line_y;
            piece.size = size;
            out.push_back(piece);
            i = j;
        }
    }
}

// Centred text stands in the middle of the box less its start inset on both sides; the
// glyphs and everything laid over them (backgrounds, decorations, link areas, focus rings)
// take this one alignment.
TextAlignment Ui::rich_alignment(WidgetId id) const {
    const bool centred =
        node(id).build.effective_style.layout.align_items == StyleLayout::Align::center;
    // Centring needs both the box and the content origin from the layout pass; until both are
    // there the default alignment is used.
    const Rect* box = layout_pass_->rects.find(id);
    const Point* origin = layout_pass_->content_origins.find(id);
    if (!centred || !box || !origin) return {};
    // A box 200 wide at x 10 with its content origin at x 18 has an inset of 8, so the text is
    // centred within 184. The floor of zero covers a box narrower than its two insets.
    return TextAlignment{true, std::max(0.0f, box->width - 2.0f * (origin->x - box->x)), 0.5f};
}

std::vector<RichPiece> Ui::rich_pieces(WidgetId id) const {
    std::vector<RichPiece> pieces;
    collect_rich_pieces(id, pieces);
    return pieces;
}

std::optional<std::size_t> Ui::link_at(WidgetId id, float x, float y) const {
    const RichTextContent* rich = rich_of(node(id));
    if (rich == nullptr) return std::nullopt;
    std::vector<RichPiece>& pieces = text_state_->rich_pieces;
    collect_rich_pieces(id, pieces);
    // The first piece under the point decides, so unlinked text there ends the search with no
    // link.
    for (const RichPiece& piece : pieces) {
        if (!(piece.x <= x && x < piece.x + piece.width && piece.y <= y && y < piece.y + piece.height)) continue;
        if (!piece.span || !rich->spans[*piece.span].link) return std::nullopt;
        // The answer is a place in the merged link runs, not a span index: two touching spans with
        // the same link share one number. link_rects and activate_link count links the same way.
        return link_holding(text_runs_merged(rich->spans), rich->spans[*piece.span].start);
    }
    return std::nullopt;
}

std::optional<std::size_t> Ui::link_at_point(WidgetId id) const {
    return link_at(id, pointer_->position.x, pointer_->position.y);
}

std::vector<Rect> Ui::link_rects(WidgetId id, std::size_t link) const {
    std::vector<Rect> rects;
    const RichTextContent* rich = rich_of(node(id));
    if (rich == nullptr) return rects;
    const std::vector<LinkRun> links = text_runs_merged(rich->spans);
    if (link >= links.size()) return rects;
    std::vector<RichPiece>& pieces = text_state_->rich_pieces;
    collect_rich_pieces(id, pieces);
    for (const RichPiece& piece : pieces) {
        if (!piece.span) continue;
        const RichSpan& span = rich->spans[*piece.span];
        // A merged run is made of whole spans, so a span's start alone tells whether it belongs to
        // the run.
        if (!span.link || span.start < links[link].start || span.start >= links[link].end) continue;
        // Pieces of one row compute y from the same origin and line top, so exact equality
        // identifies the row. A link made of a bold and a plain span in one row thus gets one
        // rectangle, and a link that wraps gets one for each row.
        if (!rects.empty() && rects.back().y == piece.y) {
            Rect& last = rects.back();
            last.width = std::max(last.x + last.width, piece.x + piece.width) - last.x;
        } else {
            rects.push_back({piece.x, piece.y, piece.width, piece.height});
        }
    }
    return rects;
}

// The returned span looks into a buffer in text_state_ that the next call replaces, so it must not
// be kept across calls.
std::span<const Rect> Ui::focused_link_rects(WidgetId id) const {
    text_state_->link_rects = link_rects(id, focus_->focused_link);
    return text_state_->link_rects;
}

// A number past the last link is ignored. The link's text is moved out of the local merged list,
// so the widget's own spans stay whole.
void Ui::activate_link(WidgetId id, std::size_t link) {
    const RichTextContent* rich = rich_of(node(id));
    if (rich == nullptr) return;
    std::vector<LinkRun> links = text_runs_merged(rich->spans);
    if (link >= links.size()) return;
    push_pending_event(UiEvent::LinkActivated{id, std::move(links[link].link)});
}

void Ui::set_rich_text(WidgetId id, std::string text, std::vector<RichSpan> spans) {
    mark_frame();
    auto* rich = std::get_if<RichTextContent>(&node(id).content);
    if (!rich) return;
    // The counts are compared before the spans because text_styles_equal is given a single count
    // for both lists.
    if (rich->text == text && rich->spans.size() == spans.size() &&
        text_styles_equal(rich->spans, spans, spans.size()))
        return;
    rich->text = std::move(text);
    rich->spans = std::move(spans);
    node_mut(id);
    // A focused link number that the new text no longer reaches goes back to the first link: with
    // link 2 focused and only two links left, it becomes 0.
    if (focus_->focused_link >= text_runs_merged(rich->spans).size()) focus_->focused_link = 0;
}

// Commands are added in the order backgrounds, glyphs, lines, so that a background lies beneath
// its text and a strikethrough over it.
void Ui::paint_rich_text(WidgetId id, PaintList& list) {
    const WidgetNode& record = node(id);
    const RichTextContent* rich = rich_of(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (rich == nullptr || layout == nullptr) return;
    const Rgba text = text_color(id);
    const Rgba link = theme_of(id).palette.accent;
    // A span's own colour wins, then the accent colour for a link, then the widget's text colour.
    // Glyphs and decoration lines both ask here, so an underline matches its text.
    auto color_of = [&](const RichSpan& span) { return span.color.value_or(span.link ? link : text); };

    std::vector<RichPiece>& pieces = text_state_->rich_pieces;
    collect_rich_pieces(id, pieces);
    for (const RichPiece& piece : pieces)
        if (piece.span && rich->spans[*piece.span].background)
            list.push_back(DrawCommand::FilledRect{Rect{piece.x, piece.y, piece.width, piece.height},
                                                   *rich->spans[*piece.span].background});

    std::vector<ColorSpan>& colors = text_state_->rich_colors;
    colors.clear();
    // Spans that would take the plain text colour are left out; paint_text_layout gets that colour
    // separately.
    for (const RichSpan& span : rich->spans)
        if (span.color || span.link) colors.push_back({span.start, span.end, color_of(span)});
    // The origin and alignment are the ones collect_rich_pieces used; if they differed,
    // backgrounds and lines would drift away from the glyphs.
    const Point* found = layout_pass_->content_origins.find(id);
    const Point origin = found ? *found : Point{};
    paint_text_layout(*this, *layout, origin.x, origin.y, text, rich_alignment(id),
                      TextColors{rich->text, colors}, list);

    for (const RichPiece& piece : pieces) {
        if (!piece.span) continue;
        const RichSpan& span = rich->spans[*piece.span];
        // Thickness grows with the text size in whole steps and is at least 1: size 14 gives 1,
        // size 20 still 1, size 28 gives 2.
        const float thickness = std::round(std::max(piece.size / 14.0f, 1.0f));
        auto line_at = [&](float top) {
            list.push_back(DrawCommand::FilledRect{Rect{piece.x, std::round(top), piece.width, thickness},
                                                   color_of(span)});
        };
        // At size 20 with the baseline at 100, the underline's top is 102.4, rounded to 102, and
        // the strikethrough's is 94.
        if (span.link || span.underline) line_at(piece.baseline + 0.12f * piece.size);
        if (span.strikethrough) line_at(piece.baseline - 0.3f * piece.size);
    }
}

}  // namespace vorla
