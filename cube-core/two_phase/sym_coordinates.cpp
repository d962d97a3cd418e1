#include "cube-core/two_phase/sym_coordinates.hpp"

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/symmetry.hpp"

namespace tarvolen::two_phase {
namespace {

// `set` puts a value on a cube, `get` reads it back.
template <typename Set, typename Get>
SymClasses classes(int count, int symmetries, Set set, Get get) {
    constexpr std::uint16_t none = 0xffff;
    SymClasses c;
    c.class_symmetry.assign(count, none);
    for (int value = 0; value < count; ++value) {
        if (c.class_symmetry[value] != none) continue;
        const auto cls = static_cast<std::uint16_t>(c.representative.size());
        c.representative.push_back(static_cast<std::uint16_t>(value));
        c.stabilizer.push_back(0);
        CubieCube cube = CubieCube::solved();
        set(cube, value);
        for (int s = 0; s < symmetries; ++s) {
            // conjugate(value, s) = other, so conjugate(other, s^-1) = value.
            const int other = get(conjugate(cube, s));
            if (other == value) c.stabilizer.back() |= static_cast<std::uint16_t>(1u << s);
            if (c.class_symmetry[other] != none) continue;
            c.class_symmetry[other] = static_cast<std::uint16_t>(cls << 4 | inverse_symmetry(s));
        }
    }
    return c;
}

template <typename Set, typename Get>
std::vector<std::uint16_t> conjugates(int count, int symmetries, Set set, Get get) {
    std::vector<std::uint16_t> table(static_cast<std::size_t>(count) * symmetries);
    for (int value = 0; value < count; ++value) {
        CubieCube cube = CubieCube::solved();
        set(cube, value);
        for (int s = 0; s < symmetries; ++s)
            table[value * symmetries + s] = static_cast<std::uint16_t>(get(conjugate(cube, s)));
    }
    return table;
}

}  // namespace

SymmetryTables SymmetryTables::build() {
    const auto set_twist = [](CubieCube& c, int v) { two_phase::set_twist(c, v); };
    const auto get_twist = [](const CubieCube& c) { return two_phase::twist(c); };
    const auto set_flip = [](CubieCube& c, int v) { two_phase::set_flip(c, v); };
    const auto get_flip = [](const CubieCube& c) { return two_phase::flip(c); };
    const auto set_cp = [](CubieCube& c, int v) { set_corner_perm(c.cp, v); };
    const auto get_cp = [](const CubieCube& c) { return two_phase::corner_perm(c.cp); };
    const auto set_ep = [](CubieCube& c, int v) { set_edge_perm(c.ep, v); };
    const auto get_ep = [](const CubieCube& c) { return two_phase::edge_perm(c.ep); };
    const auto set_sl = [](CubieCube& c, int v) { set_slice(c.ep, v); };
    const auto get_sl = [](const CubieCube& c) { return two_phase::slice(c.ep); };
    const auto set_sp = [](CubieCube& c, int v) { set_slice_perm(c.ep, v); };
    const auto get_sp = [](const CubieCube& c) { return two_phase::slice_perm(c.ep); };
    const auto set_cc = [](CubieCube& c, int v) { set_corner_comb(c.cp, v); };
    const auto get_cc = [](const CubieCube& c) { return two_phase::corner_comb(c.cp); };
    SymmetryTables t;
    t.twist = classes(twist_count, phase1_symmetry_count, set_twist, get_twist);
    t.flip = classes(flip_count, phase1_symmetry_count, set_flip, get_flip);
    t.corner_perm = classes(corner_perm_count, symmetry_count, set_cp, get_cp);
    t.edge_perm = classes(edge_perm_count, symmetry_count, set_ep, get_ep);
    t.slice_conj = conjugates(slice_count, phase1_symmetry_count, set_sl, get_sl);
    t.flip_conj = conjugates(flip_count, phase1_symmetry_count, set_flip, get_flip);
    t.slice_perm_conj = conjugates(slice_perm_count, symmetry_count, set_sp, get_sp);
    t.corner_comb_conj = conjugates(corner_comb_count, symmetry_count, set_cc, get_cc);
    return t;
}

}  // namespace tarvolen::two_phase
