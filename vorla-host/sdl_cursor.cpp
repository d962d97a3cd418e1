/*
 * Maps the Ui's pointer shapes to SDL cursors. make_cursor first asks for a system cursor and,
 * where the shape has none, builds one from the character grid above, turned into RGBA bytes and
 * wrapped in a temporary SDL surface.
 */
#include "vorla-host/sdl_cursor.hpp"

#include <SDL2/SDL.h>

#include <array>
#include <string_view>

namespace vorla {

namespace {

// '#' outline, '.' fill, ' ' clear: a fist seen from the back, knuckles up.
constexpr std::array<std::string_view, grab_cursor_side> grab_rows = {
    "                ",
    "                ",
    "                ",
    "                ",
    "    ## ## ##    ",
    "   #..#..#..##  ",
    "   #........#.# ",
    "  ##..........# ",
    " #.#..........# ",
    " #............# ",
    "  #...........# ",
    "  #..........#  ",
    "   #.........#  ",
    "    #.......#   ",
    "    #.......#   ",
    "    #########   ",
};

}  // namespace

std::optional<int> sdl_system_cursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::Default:
            return SDL_SYSTEM_CURSOR_ARROW;
        case CursorShape::Text:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::ResizeEastWest:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::ResizeNorthSouth:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::Grabbing:
            // The empty result is what sends make_cursor to the drawn hand.
            return std::nullopt;
        case CursorShape::Pointer:
            return SDL_SYSTEM_CURSOR_HAND;
        case CursorShape::ResizeNwSe:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::ResizeNeSw:
            return SDL_SYSTEM_CURSOR_SIZENESW;
    }
    // Reached by a value outside the enumerators, which gets the arrow.
    return SDL_SYSTEM_CURSOR_ARROW;
}

std::vector<std::uint8_t> grab_cursor_pixels() {
    std::vector<std::uint8_t> pixels;
    // 16 x 16 pixels of 4 bytes, 1024 bytes in all.
    pixels.reserve(grab_cursor_side * grab_cursor_side * 4);
    for (const std::string_view row : grab_rows) {
        for (const char c : row) {
            // '.' gives 255, 255, 255, 255 (opaque white), '#' gives 0, 0, 0, 255 (opaque black)
            // and a space gives four zeros (fully clear).
            const std::uint8_t level = c == '.' ? 255 : 0;
            const std::uint8_t alpha = c == ' ' ? 0 : 255;
            pixels.insert(pixels.end(), {level, level, level, alpha});
        }
    }
    return pixels;
}

// The caller owns the cursor and frees it with SDL_FreeCursor.
SDL_Cursor* make_cursor(CursorShape shape) {
    if (const std::optional<int> system = sdl_system_cursor(shape))
        return SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(*system));
    std::vector<std::uint8_t> pixels = grab_cursor_pixels();
    // The surface borrows the vector's memory, so `pixels` must live until the surface is freed.
    // RGBA32 names the byte order in memory, which matches the bytes on either endianness, and
    // each row is 16 * 4 = 64 bytes long.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), grab_cursor_side, grab_cursor_side, 32,
                                                              grab_cursor_side * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    // SDL copies the pixels into the cursor.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, grab_cursor_side / 2, grab_cursor_side / 2);
    // Freed whether or not the cursor was made; a null cursor is then returned as it is.
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace vorla
