#pragma once
// The CFOP goals of a cross face, tested on cube states, and the choices that the split of a
// solve makes with them: which face the cross was built on and where each goal is reached.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

// The pieces whose places make the goals of a cross on one face. A piece is solved when it
// sits at its own position with twist or flip 0.
struct CrossPieces {
    struct Slot {
        std::uint8_t corner;  // a corner with a sticker on the face
        std::uint8_t edge;    // the edge on the corner's other two faces
    };
    // A sticker place on the top face: a corner or edge position and which of its facelets.
    struct Sticker {
        std::uint8_t position;
        std::uint8_t facelet;
    };

    Face face;
    Face top;                                 // the opposite face
    std::array<std::uint8_t, 4> cross_edges;  // the edges with a sticker on the face
    std::array<Slot, 4> slots;                // in corner order
    std::array<Sticker, 4> top_corners;
    std::array<Sticker, 4> top_edges;

    static CrossPieces of(Face face);

    bool cross_solved(const CubieCube& cube) const;
    // The number of slots whose corner and edge are both solved.
    int solved_slots(const CubieCube& cube) const;
    // The cross and all four slots.
    bool f2l_solved(const CubieCube& cube) const {
        return cross_solved(cube) && solved_slots(cube) == 4;
    }
    // The eight outer stickers of the top face carry the top face's colour.
    bool top_one_colour(const CubieCube& cube) const;
};

// The edge whose two faces are `a` and `b` in a table of edge colours; a table without one is
// a broken invariant.
std::uint8_t edge_between(std::span<const std::array<Face, 2>> edges, Face a, Face b);

// When a face's goals are first reached in a solve: the state index of its complete F2L and of
// its cross, `never` when they are not.
struct CrossFaceKey {
    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
    std::size_t f2l = never;
    std::size_t cross = never;

    static CrossFaceKey of(std::span<const CubieCube> states, const CrossPieces& pieces);
};
// The face with the least key (F2L first, then cross), the earlier face on a tie; the keys
// come one per face in the order U R F D L B.
Face choose_cross_face(std::span<const CrossFaceKey> keys);

// Where each goal on `face` is first reached, scanning onward from the previous goal: up to
// seven state indices, cut short at the first goal never reached. `states` begins with the
// scrambled state `start`.
std::vector<std::size_t> step_boundaries(const CubieCube& start, std::span<const CubieCube> states,
                                         Face face);

}  // namespace tarvolen
