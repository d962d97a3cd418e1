/*
 * Decides how far a solve has come by testing cube states against the pieces that belong to a
 * cross face. CrossPieces::of works out those pieces once for a face, and its predicates then
 * compare them with any state. CrossFaceKey::of scans the states of a solve for one face, and
 * choose_cross_face compares the six resulting keys. With the face known, step_boundaries walks
 * the same states once more and records the index at which each goal is met.
 */
#include "analysis/cfop_goals.hpp"

#include <algorithm>

#include "cube-core/facelets.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// The colours of each corner and edge cubie in its facelet order.
constexpr auto corner_colours = [] {
    // A facelet number divided by 9 gives its face, because the facelets are numbered face by
    // face, nine to a face: facelet 47 lies on face 47 / 9 = 5, which is B in the order U R F D L
    // B.
    std::array<std::array<std::uint8_t, 3>, 8> out{};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            out[i][k] = corner_facelets[i][k] / 9;
    return out;
}();
constexpr auto edge_colours = [] {
    std::array<std::array<std::uint8_t, 2>, 12> out{};
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 2; ++k)
            out[i][k] = edge_facelets[i][k] / 9;
    return out;
}();

bool corner_solved(const CubieCube& cube, std::uint8_t i) {
    return cube.cp[i] == i && cube.co[i] == 0;
}
bool edge_solved(const CubieCube& cube, std::uint8_t i) {
    return cube.ep[i] == i && cube.eo[i] == 0;
}

}  // namespace

// The order of the two faces does not matter, neither in the arguments nor in the table. The
// result is the index in the table, which is also the edge's number when the table was filled in
// edge order, as CrossPieces::of does.
std::uint8_t edge_between(std::span<const std::array<Face, 2>> edges, Face a, Face b) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        if ((e[0] == a && e[1] == b) || (e[0] == b && e[1] == a)) return std::uint8_t(i);
    }
    broken_invariant("every slot has its edge");
}

// Finds the pieces by searching the faces of every cubie instead of listing them per face, so the
// six faces share one rule. The ensure calls confirm that each fixed array of four was filled
// completely.
CrossPieces CrossPieces::of(Face face) {
    std::array<std::array<Face, 2>, 12> edges{};
    for (int i = 0; i < 12; ++i)
        edges[i] = edge_faces(i);

    CrossPieces pieces{};
    pieces.face = face;
    pieces.top = face.opposite();
    std::size_t n = 0;
    for (std::uint8_t i = 0; i < 12; ++i)
        if (edges[i][0] == face || edges[i][1] == face) pieces.cross_edges[n++] = i;
    ensure(n == 4, "a face has four edges");

    n = 0;
    std::size_t top_n = 0;
    for (std::uint8_t i = 0; i < 8; ++i) {
        const auto colours = corner_faces(i);
        // Records which facelet of the corner lies on the top face; top_one_colour needs it to
        // undo the twist.
        for (std::uint8_t k = 0; k < 3; ++k)
            if (colours[k] == pieces.top) pieces.top_corners[top_n++] = {i, k};
        const auto on_face = std::find(colours.begin(), colours.end(), face);
        if (on_face == colours.end()) continue;
        const auto k = on_face - colours.begin();
        // The two indices after k, modulo 3, are the corner's other faces. For a corner with faces
        // U, R, F and the cross on R, k is 1, so they are at 2 and 0: F and U, and the slot's edge
        // is the one between them.
        pieces.slots[n++] = {i, edge_between(edges, colours[(k + 1) % 3], colours[(k + 2) % 3])};
    }
    ensure(n == 4 && top_n == 4, "a face has four corners");

    top_n = 0;
    for (std::uint8_t i = 0; i < 12; ++i)
        for (std::uint8_t k = 0; k < 2; ++k)
            if (edges[i][k] == pieces.top) pieces.top_edges[top_n++] = {i, k};
    ensure(top_n == 4, "a face has four edges");
    return pieces;
}

bool CrossPieces::cross_solved(const CubieCube& cube) const {
    for (std::uint8_t e : cross_edges)
        if (!edge_solved(cube, e)) return false;
    return true;
}

int CrossPieces::solved_slots(const CubieCube& cube) const {
    int solved = 0;
    for (const Slot& slot : slots)
        solved += corner_solved(cube, slot.corner) && edge_solved(cube, slot.edge);
    return solved;
}

bool CrossPieces::top_one_colour(const CubieCube& cube) const {
    // The cubie at a position with twist t shows its colour k on the position's facelet
    // (k + t) mod 3; so facelet j shows colour (j - t) mod 3. Edges the same mod 2.
    for (const Sticker& s : top_corners) {
        // Adding 3 keeps the value from going negative before the modulo. Facelet 0 of a position
        // with twist 1 gives (0 + 3 - 1) % 3 = 2, so the cubie's colour 2 shows there.
        const int colour = (s.facelet + 3 - cube.co[s.position]) % 3;
        if (corner_colours[cube.cp[s.position]][colour] != top.index) return false;
    }
    for (const Sticker& s : top_edges) {
        // Modulo 2, adding the flip and subtracting it are the same, so no offset is needed here.
        const int colour = (s.facelet + cube.eo[s.position]) % 2;
        if (edge_colours[cube.ep[s.position]][colour] != top.index) return false;
    }
    return true;
}

// Makes two separate scans, each stopping at its first hit. A complete F2L includes the cross, so
// cross is at most f2l whenever f2l was found, and a goal that was not met keeps the value never.
CrossFaceKey CrossFaceKey::of(std::span<const CubieCube> states, const CrossPieces& pieces) {
    CrossFaceKey key;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (pieces.f2l_solved(states[i])) {
            key.f2l = i;
            break;
        }
    for (std::size_t i = 0; i < states.size(); ++i)
        if (pieces.cross_solved(states[i])) {
            key.cross = i;
            break;
        }
    return key;
}

Face choose_cross_face(std::span<const CrossFaceKey> keys) {
    ensure(keys.size() == Face::count, "six faces");
    std::size_t best = 0;
    for (std::size_t f = 1; f < keys.size(); ++f) {
        const CrossFaceKey& k = keys[f];
        const CrossFaceKey& b = keys[best];
        // Since never is the largest index, a face without a complete F2L loses to one that has
        // it. The strict comparisons keep the earlier face on a tie, so six keys without any goal
        // yield face 0, U.
        if (k.f2l < b.f2l || (k.f2l == b.f2l && k.cross < b.cross)) best = f;
    }
    return Face{std::uint8_t(best)};
}

// Each scan resumes at the state where the previous goal was met, so the indices never decrease. A
// pair that is later taken out again does not move its boundary.
std::vector<std::size_t> step_boundaries(const CubieCube& start, std::span<const CubieCube> states,
                                         Face face) {
    ensure(!states.empty() && states.front() == start, "states start with the scramble");
    const CrossPieces pieces = CrossPieces::of(face);
    std::vector<std::size_t> boundaries;
    boundaries.reserve(7);
    // Goal g: 0 cross, 1..4 that many pairs, 5 OLL, 6 PLL.
    const auto reached = [&pieces](int goal, const CubieCube& cube) {
        // A solved cube satisfies the cross and slot conditions too, so the last goal skips them.
        if (goal == 6) return cube.is_solved();
        if (!pieces.cross_solved(cube)) return false;
        if (goal == 0) return true;
        const int slots = pieces.solved_slots(cube);
        if (goal <= 4) return slots >= goal;
        return slots == 4 && pieces.top_one_colour(cube);
    };
    std::size_t k = 0;
    for (int goal = 0; goal < 7; ++goal) {
        while (k < states.size() && !reached(goal, states[k]))
            ++k;
        // Later goals are not tried once one is missed, so position g in the result always belongs
        // to goal g.
        if (k == states.size()) break;
        // k is not advanced here, because one state may meet several goals. If the cross and the
        // first pair are both complete at state 8, the result holds 8 twice; a skipped OLL shows
        // up the same way.
        boundaries.push_back(k);
    }
    return boundaries;
}

}  // namespace tarvolen
