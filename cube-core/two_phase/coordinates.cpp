#include "cube-core/two_phase/coordinates.hpp"

#include <utility>

namespace tarvolen::two_phase {
namespace {

// The binomial coefficient n choose k for n < 12, k <= 4.
constexpr int choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    int r = 1;
    for (int i = 0; i < k; ++i)
        r = r * (n - i) / (i + 1);
    return r;
}

bool is_slice_edge(std::uint8_t e) {
    return e >= 8;
}

// The places among 0 to 7 of the pieces 0 to 3 in the combinatorial number system counted
// from place 0 up, so that the solved places give 0.
template <std::size_t N>
int u_places(const std::array<std::uint8_t, N>& pieces) {
    int c = 0, found = 0;
    for (int place = 0; place < 8; ++place)
        if (pieces[place] < 4) c += choose(place, ++found);
    return c;
}

// Back: pieces 0 to 3 at the places of `c`, 4 to 7 at the others.
template <std::size_t N>
void set_u_places(std::array<std::uint8_t, N>& pieces, int c) {
    std::array<bool, 8> u_piece{};
    for (int k = 4; k >= 1; --k) {
        int place = 7;
        while (choose(place, k) > c)
            --place;
        c -= choose(place, k);
        u_piece[place] = true;
    }
    std::uint8_t next_u = 0, next_d = 4;
    for (int place = 0; place < 8; ++place)
        pieces[place] = u_piece[place] ? next_u++ : next_d++;
}

}  // namespace

int twist(const CubieCube& c) {
    int t = 0;
    for (int i = 0; i < 7; ++i)
        t = 3 * t + c.co[i];
    return t;
}

int flip(const CubieCube& c) {
    int f = 0;
    for (int i = 0; i < 11; ++i)
        f = 2 * f + c.eo[i];
    return f;
}

int slice(const CubieCube& c) {
    return slice(c.ep);
}

// The places of the slice edges in the combinatorial number system, counted from place 11
// down so that the solved places 8 to 11 give 0.
int slice(const std::array<std::uint8_t, 12>& ep) {
    int s = 0, found = 0;
    for (int place = 11; place >= 0; --place)
        if (is_slice_edge(ep[place])) {
            s += choose(11 - place, found + 1);
            ++found;
        }
    return s;
}

int corner_perm(const std::array<std::uint8_t, 8>& cp) {
    return permutation_rank(cp);
}

int edge_perm(const std::array<std::uint8_t, 12>& ep) {
    std::array<std::uint8_t, 8> ud;
    for (int i = 0; i < 8; ++i)
        ud[i] = ep[i];
    return permutation_rank(ud);
}

int slice_perm(const std::array<std::uint8_t, 12>& ep) {
    std::array<std::uint8_t, 4> s;
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<std::uint8_t>(ep[8 + i] - 8);
    return permutation_rank(s);
}

int corner_comb(const std::array<std::uint8_t, 8>& cp) {
    return 2 * u_places(cp) + permutation_parity(cp);
}

int edge_comb(const std::array<std::uint8_t, 12>& ep) {
    return u_places(ep);
}

void set_twist(CubieCube& c, int t) {
    int sum = 0;
    for (int i = 6; i >= 0; --i) {
        c.co[i] = static_cast<std::uint8_t>(t % 3);
        sum += c.co[i];
        t /= 3;
    }
    c.co[7] = static_cast<std::uint8_t>((3 - sum % 3) % 3);
}

void set_flip(CubieCube& c, int f) {
    int sum = 0;
    for (int i = 10; i >= 0; --i) {
        c.eo[i] = static_cast<std::uint8_t>(f % 2);
        sum += c.eo[i];
        f /= 2;
    }
    c.eo[11] = static_cast<std::uint8_t>(sum % 2);
}

void set_slice(std::array<std::uint8_t, 12>& ep, int s) {
    // Undo the number system greedily, largest term first: the found-th slice edge from the
    // top sits at the largest distance d from place 11 with choose(d, found + 1) <= s.
    std::array<bool, 12> in_slice{};
    for (int k = 4; k >= 1; --k) {
        int d = 11;
        while (choose(d, k) > s)
            --d;
        s -= choose(d, k);
        in_slice[11 - d] = true;
    }
    std::uint8_t next_slice = 8, next_other = 0;
    for (int place = 0; place < 12; ++place)
        ep[place] = in_slice[place] ? next_slice++ : next_other++;
}

void set_corner_perm(std::array<std::uint8_t, 8>& cp, int index) {
    cp = permutation_of_rank<8>(index);
}

void set_edge_perm(std::array<std::uint8_t, 12>& ep, int index) {
    const auto ud = permutation_of_rank<8>(index);
    for (int i = 0; i < 8; ++i)
        ep[i] = ud[i];
}

void set_edge_comb(std::array<std::uint8_t, 12>& ep, int comb) {
    set_u_places(ep, comb);
}

void set_slice_perm(std::array<std::uint8_t, 12>& ep, int index) {
    const auto s = permutation_of_rank<4>(index);
    for (int i = 0; i < 4; ++i)
        ep[8 + i] = static_cast<std::uint8_t>(8 + s[i]);
}

void set_corner_comb(std::array<std::uint8_t, 8>& cp, int comb) {
    set_u_places(cp, comb / 2);
    if (permutation_parity(cp) != (comb % 2 == 1)) {
        // Two U corners trade places: the same places, the other parity.
        for (int place = 0, first = -1; place < 8; ++place)
            if (cp[place] < 4) {
                if (first < 0) {
                    first = place;
                } else {
                    std::swap(cp[first], cp[place]);
                    break;
                }
            }
    }
}

}  // namespace tarvolen::two_phase
