/*
 * Names a colour slot as text; gap and logo are handled first because the rest must be face
 * indices.
 */
#include "app/settings/color_target.hpp"

#include "cube-core/invariant.hpp"

namespace tarvolen {

std::string ColorTarget::debug_text() const {
    ensure(slot < 8, "colour targets are slots 0 to 7");
    if (slot == Gap.slot) return "Gap";
    if (slot == Logo.slot) return "Logo";
    return std::string("Face(") + Face{slot}.letter() + ")";
}

}  // namespace tarvolen
