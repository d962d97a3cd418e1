// Ellipsis cuts: a label or button whose style asks for it shows the longest prefix of its
// text that fits its box followed by "...", worked out after the rect walk in the widget's
// own shaping buffer. A cut remembers the range of widths it stays right for, so resizing
// within that range, or a frame that changes nothing, shapes nothing.

#include <algorithm>
#include <variant>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr std::string_view dots = "...";

// The text a widget cuts, for the kinds that can be cut.
std::optional<std::string_view> cut_text(const WidgetNode& record) {
    const Style& style = record.build.effective_style;
    if (!style.ellipsis || style.password) return std::nullopt;
    if (const auto* label = std::get_if<LabelContent>(&record.content)) return label->text;
    if (const auto* button = std::get_if<ButtonContent>(&record.content)) return button->label;
    return std::nullopt;
}

float widest_row(const text::TextBuffer& buffer) {
    float widest = 0.0f;
    text::LayoutRunIter rows = buffer.layout_runs();
    while (std::optional<text::LayoutRun> row = rows.next()) widest = std::max(widest, row->line_w);
    return widest;
}

// Where a prefix may end: every character boundary before the text's end, 0 first.
void prefix_ends(std::string_view text, std::vector<std::size_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) out.push_back(i);
    if (out.empty()) out.push_back(0);
}

}  // namespace

void Ui::cut_with_ellipsis() {
    TextState& state = *text_state_;
    state.ellipsis_cuts.retain([&](WidgetId id, const EllipsisCut&) {
        return contains(id) && cut_text(node(id));
    });
    std::optional<FontSystemGuard> guard;
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        const std::optional<std::string_view> text = cut_text(record);
        if (!text) return;
        const std::optional<float> content = content_width(id);
        TextLayout* layout = state.layouts.find(id);
        if (!content || !layout) return;
        const float available = *content;
        const ShapedFont font{record.text_size, record.font_family, record.font_weight,
                              record.font_style != 0};
        EllipsisCut* kept = state.ellipsis_cuts.find(id);
        if (kept && kept->text == *text && kept->font == font && kept->holds(available)) return;

        if (!guard) guard.emplace(lock_fonts());
        FontContent& fonts = guard->content();
        const text::Attrs attrs =
            Fonts::resolve_family(FontRef{FamilyId{font.family}, font.weight, font.italic}, fonts);
        text::TextBuffer& buffer = layout->buffer;
        buffer.set_size(std::nullopt);
        auto shape = [&](std::string_view shown) {
            set_buffer_text(buffer, shown, attrs, fonts);
            buffer.shape_until_done(fonts.font_system);
            ++layout_pass_->texts_shaped;
            return widest_row(buffer);
        };

        // The full width from the measure when it measured this very text in this font.
        const TextMeasure* measured = state.measures.find(id);
        const bool measured_here = measured && measured->key == *text &&
                                   measured->font_size == font.size &&
                                   measured->family == font.family &&
                                   measured->weight == font.weight && measured->italic == font.italic;
        const float full = measured_here ? measured->widest : shape(*text);

        EllipsisCut& cut = kept ? *kept : state.ellipsis_cuts.entry(id);
        cut.text = *text;
        cut.font = font;
        if (full <= available) {
            if (measured_here) shape(*text);
            cut.low = full;
            cut.high = std::numeric_limits<float>::infinity();
        } else {
            // Halving over the prefix ends, the middle rounded up, for the longest prefix
            // whose text with the dots fits; the dots alone when none does.
            std::vector<std::size_t>& ends = state.boundaries;
            prefix_ends(*text, ends);
            std::string& shown = state.cut;
            float high = full;
            float fit_width = 0.0f;
            std::size_t low_i = 0;
            std::size_t high_i = ends.size() - 1;
            std::optional<std::size_t> in_buffer;
            while (low_i < high_i) {
                const std::size_t mid = low_i + (high_i - low_i + 1) / 2;
                shown.assign(text->substr(0, ends[mid])).append(dots);
                const float width = shape(shown);
                in_buffer = mid;
                if (width <= available) {
                    low_i = mid;
                    fit_width = width;
                } else {
                    high_i = mid - 1;
                    high = std::min(high, width);
                }
            }
            if (in_buffer != low_i) {
                shown.assign(text->substr(0, ends[low_i])).append(dots);
                fit_width = shape(shown);
            }
            // The dots alone stay whatever the width, however narrow.
            cut.low = low_i == 0 ? 0.0f : fit_width;
            cut.high = high;
        }
        layout->line_starts.clear();
    });
}

}  // namespace vorla
