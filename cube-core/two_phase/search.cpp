#include "cube-core/two_phase/search.hpp"

#include <algorithm>
#include <array>

#include "cube-core/orientation.hpp"
#include "cube-core/two_phase/symmetry.hpp"
#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {
namespace {

// Phase 2 first gets at most this many turns; a second, unbounded pass keeps the search
// exhaustive for the rare state that needs more.
constexpr int phase2_limit = 11;
constexpr int longest = 32;

// Turns of one face follow each other never, turns of opposite faces only in one order.
constexpr bool may_follow(int face, int last_face) {
    return face != last_face && last_face != face + 3;
}

// Phase 1 ends on a quarter turn of a side face: ending on a phase-2 turn would repeat a
// shorter phase 1.
constexpr bool ends_phase1(int move) {
    const int face = move / 3;
    return face != 0 && face != 3 && move % 3 != 1;
}

// The state searched, seen from one axis, perhaps inverted.
struct Start {
    Orientation frame;
    bool inverse;
    CubieCube cube;
    int twist, flip, slice, bound;
};

class Search {
  public:
    Search(const Tables& t, int max_length) : t_(t), max_length_(max_length) {}

    // Looks for a solution whose phase 1 has exactly `length1` turns.
    bool run(const Start& start, int length1, int phase2_cap) {
        perms_[0] = Permutations{start.cube.cp, start.cube.ep};
        valid_ = 0;
        phase2_cap_ = phase2_cap;
        if (length1 == 0) return phase2_start(0, -1);
        return phase1(start.twist, start.flip, start.slice, 0, length1, -1);
    }

    int length() const { return length_; }
    int move(int i) const { return moves_[i]; }

  private:
    bool phase1(int twist, int flip, int slice, int depth, int remaining, int last_face) {
        const MoveTables& mt = t_.moves;
        const SymmetryTables& st = t_.symmetry;
        const PruningTables& pt = t_.pruning;
        for (int m = 0; m < move_count; ++m) {
            const int face = face_of(m);
            if (!may_follow(face, last_face) || (remaining == 1 && !ends_phase1(m))) continue;
            const int sl = mt.slice[slice * move_count + m];
            const int tw = mt.twist[twist * move_count + m];
            const int tc = st.twist.class_of[tw], ts = st.twist.symmetry[tw];
            if (pt.twist_slice[tc * slice_count + st.slice_conj[sl * phase1_symmetry_count + ts]] >=
                remaining)
                continue;
            const int fl = mt.flip[flip * move_count + m];
            if (pt.twist_flip[tc * flip_count + st.flip_conj[fl * phase1_symmetry_count + ts]] >=
                remaining)
                continue;
            const int fc = st.flip.class_of[fl], fs = st.flip.symmetry[fl];
            if (pt.flip_slice[fc * slice_count + st.slice_conj[sl * phase1_symmetry_count + fs]] >=
                remaining)
                continue;
            moves_[depth] = static_cast<std::uint8_t>(m);
            valid_ = std::min(valid_, depth);
            if (remaining == 1) {
                if (phase2_start(depth + 1, face)) return true;
            } else if (phase1(tw, fl, sl, depth + 1, remaining - 1, face)) {
                return true;
            }
        }
        return false;
    }

    bool phase2_start(int length1, int last_face) {
        for (; valid_ < length1; ++valid_)
            perms_[valid_ + 1] = turned_by(perms_[valid_], t_.moves.source[moves_[valid_]]);
        const Permutations& p = perms_[length1];
        const int limit = std::min(phase2_cap_, max_length_ - length1);
        const int cp = corner_perm(p.cp), sp = slice_perm(p.ep);
        int bound = corner_bound(cp, sp);
        if (bound > limit) return false;
        const int ep = edge_perm(p.ep), cc = corner_comb(p.cp);
        bound = std::max(bound, edge_bound(ep, sp, cc, limit + 1));
        for (int length2 = bound; length2 <= limit; ++length2)
            if (phase2(cp, ep, sp, cc, length1, length2, last_face)) {
                length_ = length1 + length2;
                return true;
            }
        return false;
    }

    int corner_bound(int cp, int sp) const {
        const SymmetryTables& st = t_.symmetry;
        return t_.pruning
            .corner_slice[st.corner_perm.class_of[cp] * slice_perm_count +
                          st.slice_perm_conj[sp * symmetry_count + st.corner_perm.symmetry[cp]]];
    }

    // The edge tables' bound, or one at least `enough` once that is clear.
    int edge_bound(int ep, int sp, int cc, int enough) const {
        const SymmetryTables& st = t_.symmetry;
        const int ec = st.edge_perm.class_of[ep], es = st.edge_perm.symmetry[ep];
        const int b = t_.pruning.edge_corner[ec * corner_comb_count +
                                             st.corner_comb_conj[cc * symmetry_count + es]];
        if (b >= enough) return b;
        return std::max<int>(
            b,
            t_.pruning
                .edge_slice[ec * slice_perm_count + st.slice_perm_conj[sp * symmetry_count + es]]);
    }

    bool phase2(int cp, int ep, int sp, int cc, int depth, int remaining, int last_face) {
        if (remaining == 0) return cp == 0 && ep == 0 && sp == 0;
        const MoveTables& mt = t_.moves;
        for (int k = 0; k < phase2_move_count; ++k) {
            const int m = phase2_moves[k];
            const int face = face_of(m);
            if (!may_follow(face, last_face)) continue;
            const int cp2 = mt.corner_perm[cp * phase2_move_count + k];
            const int sp2 = mt.slice_perm[sp * phase2_move_count + k];
            if (corner_bound(cp2, sp2) >= remaining) continue;
            const int ep2 = mt.edge_perm[ep * phase2_move_count + k];
            const int cc2 = mt.corner_comb[cc * phase2_move_count + k];
            if (edge_bound(ep2, sp2, cc2, remaining) >= remaining) continue;
            moves_[depth] = static_cast<std::uint8_t>(m);
            if (phase2(cp2, ep2, sp2, cc2, depth + 1, remaining - 1, face)) return true;
        }
        return false;
    }

    const Tables& t_;
    int max_length_;
    int phase2_cap_ = 0;
    int length_ = 0;
    int valid_ = 0;  // perms_[0..valid_] are up to date with moves_
    std::array<std::uint8_t, longest> moves_{};
    std::array<Permutations, longest + 1> perms_{};
};

Start make_start(const CubieCube& state, const Orientation& frame, bool inverse, const Tables& t) {
    Start s{frame, inverse, (inverse ? state.inverse() : state).facelets_in(frame), 0, 0, 0, 0};
    s.twist = twist(s.cube);
    s.flip = flip(s.cube);
    s.slice = slice(s.cube);
    const auto spaces = PruningTables::spaces(t.moves, t.symmetry);
    const PruningTables& pt = t.pruning;
    s.bound = std::max({pt.twist_slice[spaces[0].index(s.twist, s.slice)],
                        pt.flip_slice[spaces[1].index(s.flip, s.slice)],
                        pt.twist_flip[spaces[2].index(s.twist, s.flip)]});
    return s;
}

Moves solution_of(const Search& search, const Start& start) {
    Moves out;
    for (int i = 0; i < search.length(); ++i) {
        const int m = search.move(i);
        out.push_back(Move{TurnAmount{static_cast<std::uint8_t>(m % 3)},
                           start.frame.rotate_face(Face{static_cast<std::uint8_t>(m / 3)})});
    }
    if (start.inverse) {
        std::reverse(out.begin(), out.end());
        for (Move& move : out)
            move = move.inverse();
    }
    return out;
}

}  // namespace

std::optional<Moves> find_solution(const CubieCube& state, int max_length) {
    if (!state.is_solvable() || max_length < 0) return std::nullopt;
    max_length = std::min(max_length, longest - 1);
    const Tables& t = tables();
    std::array<Start, 6> starts{};
    const std::array<Orientation, 3> frames{
        Orientation::identity(), Orientation::face_down(Face::L), Orientation::face_down(Face::B)};
    for (int i = 0; i < 6; ++i)
        starts[i] = make_start(state, frames[i / 2], i % 2 == 1, t);
    Search search(t, max_length);
    for (int cap = std::min(phase2_limit, max_length);; cap = max_length) {
        for (int length1 = 0; length1 <= max_length; ++length1)
            for (const Start& start : starts)
                if (start.bound <= length1 && search.run(start, length1, cap))
                    return solution_of(search, start);
        if (cap == max_length) return std::nullopt;
    }
}

}  // namespace tarvolen::two_phase
