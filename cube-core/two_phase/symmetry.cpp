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
        for (int t = 0; t < symmetry_count; ++t)
            if (multiply(g.cube[s], g.cube[t]) == identity) g.inverse[s] = t;
    return g;
}

constexpr Group group = make_group();

}  // namespace

int inverse_symmetry(int s) {
    return group.inverse[s];
}

CubieCube conjugate(const CubieCube& c, int s) {
    const SymCube r = multiply(multiply(group.cube[group.inverse[s]], from(c)), group.cube[s]);
    return CubieCube{r.cp, r.co, r.ep, r.eo};
}

}  // namespace tarvolen::two_phase
