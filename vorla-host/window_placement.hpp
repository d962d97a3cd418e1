#pragma once
// Where and how large a window opens, and the one conversion between the window's physical
// pixels and the logical pixels the app's descriptions and geometry use.

#include <optional>
#include <span>

#include "vorla-app/window_desc.hpp"
#include "vorla-host/window_system.hpp"

namespace vorla {

// The description's size raised component-wise to its minimum size.
WindowSize opening_size(const WindowDesc& desc);

// The physical position of a window whose logical top-left is `position` and whose opening
// width is `width`. Without monitors the numbers are used as they are. Otherwise a monitor
// qualifies when [x, x + w] overlaps it by at least min(w, 48) across and [y, y + 48] by at
// least 24 down; the largest product of the two overlaps wins, a later monitor a tie, and
// its scale makes the position physical (rounded, clamped to 32 bits). None qualifying: no
// position, the system places the window.
std::optional<PhysicalPosition> physical_position(WindowPosition position, double width,
                                                  std::span<const Monitor> monitors);

// Physical pixels to logical at a scale factor.
double logical_from_physical(double physical, float scale);

}  // namespace vorla
