// Keyboard focus.

#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

std::optional<WidgetId> Ui::focused() const {
    return focus_->focused;
}

// Input handling adds ending the previous widget's editing state.
void Ui::set_focus(std::optional<WidgetId> id) {
    focus_->focused = id;
    focus_->caret = 0;
    focus_->anchor.reset();
}

}  // namespace vorla
