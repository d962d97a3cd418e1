/*
 * Computes how turns and whole states act on a cube held as cubies. A turn and a state have the
 * same shape: for each position, where its cubie comes from and the twist or flip added on the
 * way. The quarter turns are therefore chained at compile time into a table of all face turns,
 * which apply_move looks up, and compose and inverse do the same arithmetic on whole states,
 * twists mod 3 and flips mod 2.
 */
#include "cube-core/cubie_cube.hpp"

#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// Where each position's cubie comes from in one turn, and the twist or flip it gains.
struct MoveEffect {
    std::array<std::uint8_t, 8> corner_source, corner_twist;
    std::array<std::uint8_t, 12> edge_source, edge_flip;
};

// One clockwise quarter turn of each face, U R F D L B.
constexpr std::array<MoveEffect, 6> quarter_turns{{
    {{3, 0, 1, 2, 4, 5, 6, 7}, {}, {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
    {{4, 1, 2, 0, 7, 5, 6, 3}, {2, 0, 0, 1, 1, 0, 0, 2}, {8, 1, 2, 3, 11, 5, 6, 7, 4, 9, 10, 0}, {}},
    {{1, 5, 2, 3, 0, 4, 6, 7},
     {1, 2, 0, 0, 2, 1, 0, 0},
     {0, 9, 2, 3, 4, 8, 6, 7, 1, 5, 10, 11},
     {0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0}},
    {{0, 1, 2, 3, 5, 6, 7, 4}, {}, {0, 1, 2, 3, 5, 6, 7, 4, 8, 9, 10, 11}, {}},
    {{0, 2, 6, 3, 4, 1, 5, 7}, {0, 1, 2, 0, 0, 2, 1, 0}, {0, 1, 10, 3, 4, 5, 9, 7, 8, 2, 6, 11}, {}},
    {{0, 1, 3, 7, 4, 5, 2, 6},
     {0, 0, 1, 2, 0, 0, 2, 1},
     {0, 1, 2, 11, 4, 5, 6, 10, 8, 9, 3, 7},
     {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1}},
}};

// Applying `then` after `first`, as one effect.
constexpr MoveEffect chain(const MoveEffect& first, const MoveEffect& then) {
    // Goes backwards from the final position: `then` fetches from s, and `first` had filled s from
    // its own source. For R after R, position 0 fetches from 4, which came from 7, and the twists
    // 1 + 2 cancel to 0.
    MoveEffect out{};
    for (int i = 0; i < 8; ++i) {
        const int s = then.corner_source[i];
        out.corner_source[i] = first.corner_source[s];
        out.corner_twist[i] = (first.corner_twist[s] + then.corner_twist[i]) % 3;
    }
    for (int i = 0; i < 12; ++i) {
        const int s = then.edge_source[i];
        out.edge_source[i] = first.edge_source[s];
        out.edge_flip[i] = (first.edge_flip[s] + then.edge_flip[i]) % 2;
    }
    return out;
}

// All 18 face turns, indexed 3 * face + amount; equal to repeating the quarter turn.
constexpr std::array<MoveEffect, 18> all_turns = [] {
    std::array<MoveEffect, 18> table{};
    for (int f = 0; f < 6; ++f) {
        // F2, for example, lands at 3 * 2 + 1 = 7.
        table[3 * f] = quarter_turns[f];
        table[3 * f + 1] = chain(table[3 * f], quarter_turns[f]);
        table[3 * f + 2] = chain(table[3 * f + 1], quarter_turns[f]);
    }
    return table;
}();

}  // namespace

// Checks range only; repeated cubies, twists and flips pass unnoticed.
void CubieCube::ensure_positions() const {
    for (auto v : cp) ensure(v < 8, "cube states hold corner positions 0 to 7");
    for (auto v : ep) ensure(v < 12, "cube states hold edge positions 0 to 11");
}

void CubieCube::apply_move(TurnAmount amount, Face face) {
    const MoveEffect& m = all_turns[3 * (face.index % 6) + amount.value % 3];
    // Every position reads the state before the turn, so writing in place without this copy would
    // pick up cubies that had already moved.
    const CubieCube old = *this;
    for (int i = 0; i < 8; ++i) {
        cp[i] = old.cp[m.corner_source[i]];
        co[i] = (old.co[m.corner_source[i]] + m.corner_twist[i]) % 3;
    }
    for (int i = 0; i < 12; ++i) {
        ep[i] = old.ep[m.edge_source[i]];
        eo[i] = (old.eo[m.edge_source[i]] + m.edge_flip[i]) % 2;
    }
}

void CubieCube::apply_moves(std::span<const Move> moves) {
    for (const Move& move : moves) apply_move(move);
}

CubieCube CubieCube::from_moves(std::span<const Move> moves) {
    CubieCube c = solved();
    c.apply_moves(moves);
    return c;
}

CubieCube CubieCube::compose(const CubieCube& a, const CubieCube& b) {
    a.ensure_positions();
    b.ensure_positions();
    CubieCube c;
    for (int i = 0; i < 8; ++i) {
        c.cp[i] = a.cp[b.cp[i]];
        c.co[i] = (a.co[b.cp[i]] + b.co[i]) % 3;
    }
    for (int i = 0; i < 12; ++i) {
        c.ep[i] = a.ep[b.ep[i]];
        c.eo[i] = (a.eo[b.ep[i]] + b.eo[i]) % 2;
    }
    return c;
}

CubieCube CubieCube::inverse() const {
    ensure_positions();
    CubieCube v = solved();
    // This must fill v.cp completely before the twists below, which look positions up through it.
    for (int k = 0; k < 8; ++k) v.cp[cp[k]] = k;
    // Cancels the twist that compose adds: 1 becomes 2, and the outer remainder brings 3 back to
    // 0. A flip is its own opposite, so the edges just copy it.
    for (int k = 0; k < 8; ++k) v.co[k] = (3 - co[v.cp[k]] % 3) % 3;
    for (int k = 0; k < 12; ++k) v.ep[ep[k]] = k;
    for (int k = 0; k < 12; ++k) v.eo[k] = eo[v.ep[k]];
    return v;
}

}  // namespace tarvolen
