// What the paint pass asks of areas that paint their own pieces. Until each area lands its
// piece paints nothing: no focus ring shows.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Keyboard handling fills this: whether focus came by keyboard and shows.
bool Ui::focus_visible() const {
    return false;
}

}  // namespace vorla
