#pragma once
// CursorShape: the mouse cursor the Ui asks the window host for (Ui::cursor); the host shows
// the platform cursor of the same meaning.

#include <cstdint>

namespace vorla {

enum class CursorShape : std::uint8_t {
    Default = 0,           // arrow
    Text = 1,              // I-beam
    ResizeEastWest = 2,
    ResizeNorthSouth = 3,
    Grabbing = 4,          // closed hand
    Pointer = 5,           // pointing hand
    ResizeNwSe = 6,        // top-left to bottom-right
    ResizeNeSw = 7,        // top-right to bottom-left
};

}  // namespace vorla
