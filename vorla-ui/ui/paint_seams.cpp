// What the paint pass asks of areas that paint their own pieces. Until each area lands its
// piece paints nothing: no popup shows an arrow and no focus ring shows.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Anchored placement fills this: the arrow of a placed popup that shows one.
std::optional<PopupArrow> Ui::popup_arrow(WidgetId) const {
    return std::nullopt;
}

// Keyboard handling fills this: whether focus came by keyboard and shows.
bool Ui::focus_visible() const {
    return false;
}

}  // namespace vorla
