#pragma once
// The facelet string layout: which stickers make each corner and edge position, and the
// error of reading a facelet string.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cube-core/move.hpp"

namespace tarvolen {

// Facelets of each corner position, starting on the U or D face, clockwise from outside.
inline constexpr std::array<std::array<std::uint8_t, 3>, 8> corner_facelets{{
    {8, 9, 20}, {6, 18, 38}, {0, 36, 47}, {2, 45, 11},
    {29, 26, 15}, {27, 44, 24}, {33, 53, 42}, {35, 17, 51},
}};

// Facelets of each edge position: the U or D facelet first, for middle edges the F or B one.
inline constexpr std::array<std::array<std::uint8_t, 2>, 12> edge_facelets{{
    {5, 10}, {7, 19}, {3, 37}, {1, 46}, {32, 16}, {28, 25},
    {30, 43}, {34, 52}, {23, 12}, {21, 41}, {50, 39}, {48, 14},
}};

// The three colours of a corner cubie in its facelet order: for 0, U R F.
std::array<Face, 3> corner_faces(int corner);
// The two colours of an edge cubie in its facelet order: for 8, F R.
std::array<Face, 2> edge_faces(int edge);

// Why a text is not a facelet string.
struct FaceletError {
    enum class Kind { Length, Letter, Centers, Corner, Edge, Pieces };
    Kind kind;
    std::size_t count = 0;     // Length: the number of characters
    std::size_t position = 0;  // Letter: character index; Corner, Edge: the position
    char32_t letter = 0;       // Letter: the character

    // The debug text: the variant and its fields.
    std::string format() const;
};

}  // namespace tarvolen
