/*
 * Turns strings into single lines of placed glyphs, reusing lines from the previous layout where
 * it can. The functions for ticks, marks and hover items all go through lay_out_label, which asks
 * the context's pool first and calls layout_line to shape the text when the pool has no match. A
 * label carries the text, physical size, weight flag and line height it was made with, and
 * LabelPool::take compares exactly these on the next layout.
 */
#include "vorla-ui/plot/chart_labels.hpp"

#include <algorithm>
#include <utility>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/axis.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {

LaidLine layout_line(const LineContext& context, std::string_view text, float size, FamilyId family,
                     std::uint16_t weight) {
    // Shaping happens at physical size: 12 logical pixels at scale factor 2 and a line height
    // factor of 4/3 give a size of 24 and a line height of 32.
    const float physical = size * context.scale_factor;
    LaidLine line;
    line.line_height = physical * context.line_height_factor;
    text::TextBuffer buffer(text::Metrics{physical, line.line_height});
    buffer.set_size(std::nullopt);
    const text::Attrs attrs = Fonts::resolve_family(FontRef{family, weight, false}, context.fonts);
    set_buffer_text(buffer, text, attrs, context.fonts);
    buffer.shape_until_done(context.fonts.font_system);

    text::LayoutRunIter runs = buffer.layout_runs();
    while (const std::optional<text::LayoutRun> run = runs.next()) {
        // The width is that of the widest run, and stays 0 when the text yields no runs.
        line.width = std::max(line.width, run->line_w);
        for (const text::LayoutGlyph& glyph : run->glyphs) {
            // The glyphs were shaped at physical size already, so they are placed with no offset
            // and a scale of 1.
            const text::PlacedGlyph placed = text::place_glyph(glyph, 0.0f, run->line_y, 1.0f);
            line.buffer.glyphs.push_back(ShapedLabel::Placed{float(placed.x), float(placed.y), placed.key});
        }
    }
    line.buffer.width = line.width;
    return line;
}

std::optional<LaidOutText> LabelPool::take(std::string_view text, float size, bool bold, float line_height) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        LaidOutText& kept = kept_[i];
        // The floats are compared exactly. That works because lay_out_label derives size and line
        // height by the same products when it stores a label and when it asks for one.
        if (kept.text != text || kept.size != size || kept.bold != bold || kept.line_height != line_height)
            continue;
        LaidOutText found = std::move(kept);
        // The gap is filled with the last element instead of shifting the rest, so the pool's
        // order changes. The test avoids moving the last element onto itself.
        if (i + 1 != kept_.size()) kept = std::move(kept_.back());
        kept_.pop_back();
        return found;
    }
    return std::nullopt;
}

LaidOutText lay_out_label(const LineContext& context, std::string text, float size, bool bold) {
    if (context.pool) {
        const float physical = size * context.scale_factor;
        // Taking moves the label out of the pool, so when two labels have the same text, the
        // second needs a pooled copy of its own or is shaped anew.
        if (std::optional<LaidOutText> kept =
                context.pool->take(text, physical, bold, physical * context.line_height_factor))
            return std::move(*kept);
    }
    LaidLine line = layout_line(context, text, size, FamilyId::sans_serif(), bold ? 700 : 400);
    // The string is moved only now, because layout_line read it through a view.
    return LaidOutText{std::move(line.buffer), line.width, line.line_height, std::move(text),
                       size * context.scale_factor, bold};
}

std::vector<TickLabel> layout_tick_labels(std::vector<Tick> ticks, const LineContext& context,
                                          float label_size) {
    std::vector<TickLabel> labels;
    labels.reserve(ticks.size());
    for (Tick& tick : ticks)
        labels.push_back(TickLabel{tick.value, lay_out_label(context, std::move(tick.label), label_size, false)});
    return labels;
}

std::vector<std::optional<LaidOutText>> layout_mark_labels(std::span<const ChartMark> marks,
                                                           const LineContext& context, float label_size) {
    std::vector<std::optional<LaidOutText>> labels;
    labels.reserve(marks.size());
    for (const ChartMark& mark : marks) {
        if (mark.label.empty())
            labels.emplace_back();
        else
            labels.emplace_back(lay_out_label(context, mark.label, label_size, false));
    }
    return labels;
}

std::vector<HoverLabel> layout_hover_labels(std::span<const HoverItem> items, const LineContext& context,
                                            float label_size) {
    std::vector<HoverLabel> labels;
    labels.reserve(items.size());
    for (const HoverItem& item : items)
        labels.push_back(HoverLabel{item.color, lay_out_label(context, item.text, label_size, false)});
    return labels;
}

}  // namespace vorla
