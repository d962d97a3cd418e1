// Placeholders: what an empty text input shows in place of its text, shaped by the layout
// pass after the rect walk and kept, with the text and font it was shaped for, until either
// changes. Painting only reads the laid-out placeholder.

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

// One null answer covers a widget of another kind, an unset placeholder and an empty one, so
// callers test once. The pointer leads into the node's own style, so it must be used before that
// style changes.
const std::string* placeholder_of(const WidgetNode& record) {
    if (!std::holds_alternative<TextInputContent>(record.content)) return nullptr;
    const std::optional<std::string>& text = record.build.effective_style.placeholder;
    return text && !text->empty() ? &*text : nullptr;
}

}  // namespace

const TextLayout* Ui::placeholder_layout(WidgetId id) const {
    const PlaceholderLayout* placeholder = text_state_->placeholders.find(id);
    return placeholder ? &placeholder->layout : nullptr;
}

void Ui::shape_placeholders() {
    TextState& state = *text_state_;
    // Runs ahead of the shaping walk and asks contains first, so node is called only for live ids.
    // An entry goes when its widget is removed or its placeholder becomes unset or empty.
    state.placeholders.retain([&](WidgetId id, const PlaceholderLayout&) {
        return contains(id) && placeholder_of(node(id));
    });
    // Filled by the first widget that needs shaping and held to the end of the walk: a pass that
    // keeps every layout takes no font lock, any other takes it once.
    std::optional<FontSystemGuard> guard;
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        const std::string* text = placeholder_of(record);
        if (!text) return;
        const ShapedFont font{record.text_size, record.font_family, record.font_weight,
                              record.font_style != 0};
        PlaceholderLayout* kept = state.placeholders.find(id);
        if (kept && kept->text == *text && kept->font == font) return;

        if (!guard) guard.emplace(lock_fonts());
        FontContent& fonts = guard->content();
        PlaceholderLayout& placeholder = kept ? *kept : state.placeholders.entry(id);
        placeholder.text = *text;
        placeholder.font = font;
        text::TextBuffer& buffer = placeholder.layout.buffer;
        buffer.set_metrics(text::Metrics{font.size, font.size * record.line_height_factor});
        const text::Attrs attrs =
            Fonts::resolve_family(FontRef{FamilyId{font.family}, font.weight, font.italic}, fonts);
        set_buffer_text(buffer, *text, attrs, fonts);
        buffer.shape_until_done(fonts.font_system);
        // Line starts taken from an earlier text would not match the newly shaped buffer.
        placeholder.layout.line_starts.clear();
        ++layout_pass_->texts_shaped;
    });
}

}  // namespace vorla
