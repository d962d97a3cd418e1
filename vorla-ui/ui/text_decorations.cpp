// Decorations, highlight rects and colour spans around a widget's glyphs, and the secondary
// text colour.

#include <algorithm>
#include <cmath>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

// In paint-list pixels, not scaled.
constexpr float thickness = 1.5f;
constexpr float underline_rise = 2.0f;
// Each zigzag step is a short flat bar; neighbouring bars differ in height by the amplitude.
constexpr float zigzag_step = 3.0f;
constexpr float zigzag_high = 4.0f;
constexpr float zigzag_amplitude = 2.0f;

// The text a widget's byte ranges refer to; none for kinds without one.
std::optional<std::string_view> own_text(const WidgetKind& content) {
    // The view points into the widget's content and is valid only while that text is unchanged.
    if (const auto* label = std::get_if<LabelContent>(&content)) return label->text;
    if (const auto* rich = std::get_if<RichTextContent>(&content)) return rich->text;
    if (const auto* button = std::get_if<ButtonContent>(&content)) return button->label;
    if (const auto* check = std::get_if<CheckboxContent>(&content)) return check->label;
    if (const auto* input = std::get_if<TextInputContent>(&content)) return input->text.as_str();
    return std::nullopt;
}

}  // namespace

// Kind 0 fills the whole rect, kind 1 draws a straight underline, and any other kind draws a
// zigzag. An empty rect paints nothing.
void paint_text_decoration(const Rect& rect, const TextDecoration& decoration, PaintList& list) {
    if (rect.width <= 0.0f) return;
    const Rgba color = decoration.color;
    if (decoration.kind == 0) {
        list.push_back(DrawCommand::FilledRect{rect, color});
    } else if (decoration.kind == 1) {
        // For a rect at y 10 with height 20 the line runs from 28 to 29.5, just inside the bottom
        // edge.
        list.push_back(DrawCommand::FilledRect{
            Rect{rect.x, rect.y + rect.height - underline_rise, rect.width, thickness}, color});
    } else {
        const float right = rect.x + rect.width;
        const float high = rect.y + rect.height - zigzag_high;
        bool low = false;
        // The last bar is cut at the right edge: a width of 10 gives bars at 0, 3, 6 and 9 with
        // widths 3, 3, 3 and 1. The first bar is a high one.
        for (float e = rect.x; e < right; e += zigzag_step, low = !low)
            list.push_back(DrawCommand::FilledRect{
                Rect{e, low ? high + zigzag_amplitude : high, std::min(right - e, zigzag_step),
                     thickness},
                color});
    }
}

TextPaintTables& Ui::text_paint_tables() {
    return paint_->text;
}

// Called once per pass: pass 1 paints only the filled rects of kind 0, any other pass only the
// lines. The split lets the caller place the glyphs between them.
void Ui::paint_text_decorations(WidgetId id, const TextLayout& layout, float x, float y,
                                std::uint8_t pass, PaintList& list) {
    TextPaintTables& tables = paint_->text;
    const std::vector<TextDecoration>* decorations = tables.decorations.find(id);
    if (!decorations || decorations->empty()) return;
    // Decoration ranges are byte offsets into the widget's own text, so the line starts have to
    // come from that same text; a kind without text uses an empty one.
    const std::vector<std::uint64_t>& starts =
        layout.line_starts_of(own_text(node(id).content).value_or(std::string_view{}));
    const CullingClip& culling = paint_->culling;
    // Without an active culling clip the window is built from nullopt instead of a rect.
    const RunWindow window =
        RunWindow::of(culling.active ? std::optional(culling.rect) : std::nullopt);
    const VisibleRuns rows = text_state_->visible_runs(id, layout);
    for (const TextDecoration& decoration : *decorations) {
        if ((pass == 1) != (decoration.kind == 0)) continue;
        // `rects` is a buffer in the paint tables shared by all decorations, so each one's rects
        // are painted before the next range is computed.
        range_rects(rows, starts, decoration.start, decoration.end, x, y, window, tables.rects);
        for (const Rect& rect : tables.rects) paint_text_decoration(rect, decoration, list);
    }
}

void Ui::paint_range_rects(WidgetId id, std::span<const text::LayoutRun> rows, std::uint64_t start,
                           std::uint64_t end, Point origin, Rgba color, PaintList& list) {
    for (const Rect& rect : text_range_rects(id, rows, start, end, origin))
        list.push_back(DrawCommand::FilledRect{rect, color});
}

// None when the widget has no span entry or its kind has no text. Both halves of the pair are
// views, into the node's text and the span table, and must not outlive a change to either.
std::optional<std::pair<std::string_view, std::span<const ColorSpan>>> Ui::color_spans(
    WidgetId id) const {
    const std::vector<ColorSpan>* spans = paint_->text.color_spans.find(id);
    if (!spans) return std::nullopt;
    const std::optional<std::string_view> text = own_text(node(id).content);
    if (!text) return std::nullopt;
    return std::pair{*text, std::span<const ColorSpan>(*spans)};
}

Rgba Ui::secondary_text_color(const Theme& theme, const WidgetNode& record) {
    if (!record.text_color) return theme.palette.text_muted;
    Rgba color = *record.text_color;
    // Only the alpha is scaled, so a colour that is already translucent fades further: 0.8 becomes
    // 0.44.
    color.a *= 0.55f;
    return color;
}

}  // namespace vorla
