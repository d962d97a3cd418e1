// Keyboard focus: the raw focus move and the modal scope that confines it.

#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::optional<WidgetId> Ui::focused() const {
    return focus_->focused;
}

// The move itself; remembering the selection of the input being left and ending a
// composition come with text editing.
void Ui::set_focus(std::optional<WidgetId> id) {
    FocusState& focus = *focus_;
    if (id == focus.focused) return;
    const bool text_input = id && std::holds_alternative<TextInputContent>(node(*id).content);
    focus.focused = id;
    focus.caret = 0;
    focus.anchor.reset();
    forget_extra_carets();
    focus.focused_link = 0;
    focus.edited = text_input ? id : std::nullopt;
}

bool Ui::shown(WidgetId id) const {
    for (WidgetId at = id; !at.is_none(); at = node(at).parent)
        if (node(at).hidden) return false;
    return true;
}

std::optional<std::span<const WidgetId>> Ui::modal_scope() const {
    const Layers& layers = *layers_;
    std::vector<WidgetId>& scope = focus_->modal_scope;
    scope.clear();
    // From the top down, until a modal layer; the layers above it stay in the scope.
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it) {
        const WidgetId layer = *it;
        if (layer == layers.tooltip || layer == layers.touch_selection || !shown(layer)) continue;
        scope.push_back(layer);
        if (node(layer).modal) {
            std::reverse(scope.begin(), scope.end());
            return std::span<const WidgetId>(scope);
        }
    }
    scope.clear();
    return std::nullopt;
}

}  // namespace vorla
