#pragma once
// A change of the cube's look, carried by the app's Look message. Variants in tag order.

#include <cstdint>
#include <variant>

namespace tarvolen::cube_look_change {

// Shape number 0 to 10, in the order of CubeLook's shape numbers.
struct SetShape {
    std::uint8_t which = 0;
    float value = 0.0f;
    friend bool operator==(const SetShape&, const SetShape&) = default;
};
struct SetLogo {
    bool on = false;
    friend bool operator==(const SetLogo&, const SetLogo&) = default;
};
// The eleven shape numbers back to their defaults; colours and the logo switch stay.
struct ResetShape {
    friend bool operator==(const ResetShape&, const ResetShape&) = default;
};
// The face, gap and logo colours back to the standard scheme's; shape and logo switch stay.
struct ResetColors {
    friend bool operator==(const ResetColors&, const ResetColors&) = default;
};

}  // namespace tarvolen::cube_look_change

namespace tarvolen {

using CubeLookChange = std::variant<cube_look_change::SetShape, cube_look_change::SetLogo,
                                    cube_look_change::ResetShape, cube_look_change::ResetColors>;

}  // namespace tarvolen
