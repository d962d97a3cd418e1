#pragma once
// The pointer shapes of the Ui as SDL2 cursors: the system's own for all but grabbing, for
// which SDL2 has none, so a closed hand of our own is drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/ui/cursor_shape.hpp"

struct SDL_Cursor;

namespace vorla {

// SDL's system cursor (an SDL_SystemCursor) for the shape; none for grabbing.
std::optional<int> sdl_system_cursor(CursorShape shape);

// The closed hand: 16 x 16 RGBA, rows top first, its hot spot at the centre.
inline constexpr int grab_cursor_side = 16;
std::vector<std::uint8_t> grab_cursor_pixels();

// A new cursor for the shape; null when SDL cannot make it (the default one stays).
SDL_Cursor* make_cursor(CursorShape shape);

}  // namespace vorla
