#include "cube-core/two_phase/symmetry.hpp"

#include <array>

namespace tarvolen::two_phase {
namespace {

// Like CubieCube, but a mirror turns a corner inside out: twists 3 to 5 mark a mirrored
// corner, and products of such cubes follow the rules below.
struct SymCube {
    std::array<std::uint8_t, 8> cp, co;
    std::array<std::uint8_t, 12> ep, eo;
    friend bool operator==(const SymCube&, const SymCube&) = default;
};

constexpr SymCube from(const CubieCube& c) {
    return {c.cp, c.co, c.ep, c.eo};
}

// Doing a, then b.
constexpr SymCube multiply(const SymCube& a, const SymCube& b) {
    SymCube out{};
    for (int i = 0; i < 8; ++i) {
        out.cp[i] = a.cp[b.cp[i]];
        const int ta = a.co[b.cp[i]], tb = b.co[i];
        int t;
        if (ta < 3 && tb < 3) {
            t = (ta + tb) % 3;
        } else if (ta < 3) {  // b mirrors: a's twist runs the other way round
            t = ta + tb;
            if (t >= 6) t -= 3;
        } else if (tb < 3) {  // a mirrors
            t = ta - tb;
            if (t < 3) t += 3;
        } else {  // both mirror, which gives a proper cube
            t = ta - tb;
            if (t < 0) t += 3;
        }
        out.co[i] = static_cast<std::uint8_t>(t);
    }
    for (int i = 0; i < 12; ++i) {
        out.ep[i] = a.ep[b.ep[i]];
        out.eo[i] = static_cast<std::uint8_t>((a.eo[b.ep[i]] + b.eo[i]) % 2);
    }
    return out;
}

// A quarter turn of the whole cube about the U-D axis, the half turn about the F-B axis
// and the left-right mirror, as cubies (corners URF UFL ULB UBR DFR DLF DBL DRB, edges UR
// UF UL UB DR DF DL DB FR FL BL BR).
constexpr SymCube u4{{3, 0, 1, 2, 7, 4, 5, 6},
                     {},
                     {3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10},
                     {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}};
constexpr SymCube f2{{5, 4, 7, 6, 1, 0, 3, 2}, {}, {6, 5, 4, 7, 2, 1, 0, 3, 9, 8, 11, 10}, {}};
constexpr SymCube lr2{
    {1, 0, 3, 2, 5, 4, 7, 6}, {3, 3, 3, 3, 3, 3, 3, 3}, {2, 1, 0, 3, 6, 5, 4, 7, 9, 8, 11, 10}, {}};

struct Group {
    std::array<SymCube, symmetry_count> cube;
    std::array<int, symmetry_count> inverse;
    std::array<std::array<int, symmetry_count>, symmetry_count> product;
};

constexpr Group make_group() {
    Group g{};
    const SymCube identity = from(CubieCube::solved());
    for (int s = 0; s < symmetry_count; ++s) {
        SymCube c = identity;
        for (int i = 0; i < 2 * (s / 4 % 2) + s / 8; ++i)
            c = multiply(c, u4);
        if (s / 2 % 2) c = multiply(c, f2);
        if (s % 2) c = multiply(c, lr2);
        g.cube[s] = c;
    }
    for (int s = 0; s < symmetry_count; ++s)
        for (int t = 0; t < symmetry_count; ++t) {
            const SymCube st = multiply(g.cube[s], g.cube[t]);
            if (st == identity) g.inverse[s] = t;
            for (int u = 0; u < symmetry_count; ++u)
                if (st == g.cube[u]) g.product[s][t] = u;
        }
    return g;
}

constexpr Group group = make_group();

// What conjugating by each symmetry takes from its cubes: S^-1 * c * S puts at position i
// what c has at S.cp[i] (S.ep[i]), renamed by S^-1, and a mirror turns each twist round.
struct Conjugator {
    std::array<std::uint8_t, 8> from_corner, rename_corner;
    std::array<std::uint8_t, 12> from_edge, rename_edge, edge_flip, renamed_flip;
    bool mirror;
};

constexpr std::array<Conjugator, symmetry_count> conjugators = [] {
    std::array<Conjugator, symmetry_count> out{};
    for (int s = 0; s < symmetry_count; ++s) {
        const SymCube& c = group.cube[s];
        const SymCube& inv = group.cube[group.inverse[s]];
        Conjugator& k = out[s];
        k.from_corner = c.cp;
        k.rename_corner = inv.cp;
        k.from_edge = c.ep;
        k.rename_edge = inv.ep;
        k.edge_flip = c.eo;
        k.renamed_flip = inv.eo;
        k.mirror = c.co[0] >= 3;
    }
    return out;
}();

}  // namespace

int inverse_symmetry(int s) {
    return group.inverse[s];
}

int symmetry_product(int a, int b) {
    return group.product[a][b];
}

CubieCube conjugate(const CubieCube& c, int s) {
    const Conjugator& k = conjugators[s];
    CubieCube out;
    for (int i = 0; i < 8; ++i) {
        const int from = k.from_corner[i];
        out.cp[i] = k.rename_corner[c.cp[from]];
        out.co[i] = k.mirror ? static_cast<std::uint8_t>((3 - c.co[from]) % 3) : c.co[from];
    }
    for (int i = 0; i < 12; ++i) {
        const int from = k.from_edge[i];
        out.ep[i] = k.rename_edge[c.ep[from]];
        out.eo[i] = static_cast<std::uint8_t>(
            (k.renamed_flip[c.ep[from]] + c.eo[from] + k.edge_flip[i]) % 2);
    }
    return out;
}

}  // namespace tarvolen::two_phase
