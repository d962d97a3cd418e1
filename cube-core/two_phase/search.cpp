#include "cube-core/two_phase/search.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "cube-core/orientation.hpp"
#include "cube-core/two_phase/symmetry.hpp"
#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {
namespace {

constexpr int longest = 32;

// The search goes in rounds, each over all phase-1 lengths up to `last_length1` with phase
// 2 getting up to `phase2_cap` turns, and only the phase-2 lengths that no round before
// tried. Phase-1 solutions one turn longer cost about eight times as much to find, while a
// phase 2 allowed one turn more is about four times likelier to succeed but makes longer
// solutions: the rounds try the short phase 1s first, within 20 turns in all and then
// within 21, before the longer phase 1s. A last round with no cap keeps the search
// exhaustive.
struct Round {
    int phase2_cap, last_length1;
};
constexpr Round rounds[] = {{11, 9}, {12, 9}, {13, 8}, {11, 10}};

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

// [last face + 1]: the turns that may follow a turn of that face (none before the first),
// as bits of the 18 turns and of the 10 phase-2 turns.
constexpr std::array<std::uint32_t, 7> followers = [] {
    std::array<std::uint32_t, 7> out{};
    for (int last = -1; last < 6; ++last)
        for (int m = 0; m < move_count; ++m)
            if (may_follow(face_of(m), last)) out[last + 1] |= 1u << m;
    return out;
}();
constexpr std::array<std::uint32_t, 7> phase2_followers = [] {
    std::array<std::uint32_t, 7> out{};
    for (int last = -1; last < 6; ++last)
        for (int k = 0; k < phase2_move_count; ++k)
            if (may_follow(face_of(phase2_moves[k]), last)) out[last + 1] |= 1u << k;
    return out;
}();
constexpr std::uint32_t phase1_enders = [] {
    std::uint32_t out = 0;
    for (int m = 0; m < move_count; ++m)
        if (ends_phase1(m)) out |= 1u << m;
    return out;
}();

// Phase 1's coordinates: twist and flip by class and symmetry, as class << 4 | symmetry,
// the slice as it is, and the exact distances of the three pair tables.
struct Phase1 {
    std::uint16_t twist, flip, slice;
    std::uint8_t twist_slice, flip_slice, twist_flip;
};

// The state searched, seen from one axis, perhaps inverted.
struct Start {
    Orientation frame;
    bool inverse;
    CubieCube cube;
    Phase1 at;
    int bound;
};

// The same state from the two axes that a search does not run on: where each starts, and
// each turn as it names it.
struct OtherAxes {
    std::array<Phase1, 2> start;
    std::array<std::array<std::uint8_t, move_count>, 2> move;
};

// Shortest first up to this many turns in all. Each turn more costs about eight times as
// much: up to 9 the random states, which are further, lose no measurable time, while 10
// would add half of their median solve.
constexpr int shortest_first_limit = 9;

class Search {
  public:
    explicit Search(const Tables& t) : t_(t), spaces_(PruningTables::spaces(t.moves, t.symmetry)) {}

    // Looks for a solution whose phase 1 has exactly `length1` turns and whose phase 2 has
    // `shortest2` to `longest2`. With `others`, phase 1 also stops where the state is
    // further from the phase 2 of another axis than the turns left of `length1 + longest2`:
    // that distance bounds the whole solution too.
    bool run(const Start& start, const OtherAxes* others, int length1, int shortest2,
             int longest2) {
        perms_[0] = Permutations{start.cube.cp, start.cube.ep};
        valid_ = 0;
        shortest2_ = shortest2;
        longest2_ = longest2;
        others_ = others;
        if (others) other_[0] = others->start;
        total_ = length1 + longest2;
        if (length1 == 0) return phase2_start(0, -1);
        return phase1(start.at, 0, length1, -1);
    }

    int length() const { return length_; }
    int move(int i) const { return moves_[i]; }

    // The exact distances of the pair tables at `at`, each found by walking down its table
    // one turn at a time, turned as the search turns it.
    void find_distances(Phase1& at) const {
        const PruningTables& pt = t_.pruning;
        at.twist_slice = walk(at, pt.twist_slice, [&](const Phase1& p) {
            return (p.twist >> 4) * slice_count + slice_seen(p.slice, p.twist);
        });
        at.flip_slice = walk(at, pt.flip_slice, [&](const Phase1& p) {
            return (p.flip >> 4) * slice_count + slice_seen(p.slice, p.flip);
        });
        at.twist_flip = walk(at, pt.twist_flip, [&](const Phase1& p) {
            return (p.twist >> 4) * flip_count + flip_seen(p.flip, p.twist);
        });
    }

  private:
    // A value by class and symmetry, turned by `turn`: its representative turns by the turn
    // as its symmetry sees it, and the symmetries compose.
    template <int turns, typename Conjugates>
    std::uint16_t turned_class(std::uint16_t cls, const SymClasses& classes, const Conjugates& conj,
                               int turn) const {
        const int s = cls & 15;
        const int step = classes.moves[(cls >> 4) * turns + conj[s][turn]];
        return static_cast<std::uint16_t>((step & ~15) | t_.symmetry.product[s][step & 15]);
    }
    std::uint16_t turned_phase1(std::uint16_t cls, const SymClasses& classes, int m) const {
        return turned_class<move_count>(cls, classes, t_.symmetry.move_conj, m);
    }
    // The turns of a phase-1 value by class and symmetry, for one value.
    struct ClassTurns {
        const std::uint16_t* moves;   // its class's row
        const std::uint8_t* conj;     // the turns as its symmetry sees them
        const std::uint8_t* product;  // its symmetry times another
        std::uint16_t operator()(int m) const {
            const int step = moves[conj[m]];
            return static_cast<std::uint16_t>((step & ~15) | product[step & 15]);
        }
    };
    ClassTurns class_turns(std::uint16_t cls, const SymClasses& classes) const {
        const SymmetryTables& st = t_.symmetry;
        return {&classes.moves[(cls >> 4) * move_count], st.move_conj[cls & 15].data(),
                st.product[cls & 15].data()};
    }
    // The flip conjugated by the twist's symmetry, as the twist_flip table and the near
    // states read it.
    int flip_seen(std::uint16_t flip, std::uint16_t twist) const {
        const SymmetryTables& st = t_.symmetry;
        return st.flip_class_conj[(flip >> 4) * phase1_symmetry_count +
                                  st.quotient[flip & 15][twist & 15]];
    }
    int slice_seen(int slice, std::uint16_t by) const {
        return t_.symmetry.slice_conj[slice * phase1_symmetry_count + (by & 15)];
    }

    // Entry 0 of each pair table is the solved pair, and the only one at distance 0.
    template <typename Entry>
    std::uint8_t walk(Phase1 at, const DistanceTable& table, Entry entry) const {
        const SymmetryTables& st = t_.symmetry;
        int d = 0;
        for (std::size_t e = entry(at); e != 0; ++d) {
            const int r = table.residue(e);
            if (r == 3 || d == DistanceTable::unreachable) return DistanceTable::unreachable;
            const int closer = (r + 2) % 3;
            bool found = false;
            for (int m = 0; m < move_count && !found; ++m) {
                Phase1 n = at;
                n.twist = turned_phase1(at.twist, st.twist, m);
                n.flip = turned_phase1(at.flip, st.flip, m);
                n.slice = t_.moves.slice[at.slice * move_count + m];
                const std::size_t next = entry(n);
                if (table.residue(next) == closer) {
                    at = n;
                    e = next;
                    found = true;
                }
            }
            if (!found) return DistanceTable::unreachable;
        }
        return static_cast<std::uint8_t>(d);
    }

    // The turns that pass the distance tables are gathered first, without branches, which
    // keeps the processor from guessing each table's verdict.
    bool phase1(const Phase1& at, int depth, int remaining, int last_face) {
        const PruningTables& pt = t_.pruning;
        const SymmetryTables& st = t_.symmetry;
        std::array<Phase1, move_count> next;
        const std::uint16_t* sl_row = &t_.moves.slice[at.slice * move_count];
        const ClassTurns twist_turns = class_turns(at.twist, st.twist),
                         flip_turns = class_turns(at.flip, st.flip);
        const std::uint32_t allowed = followers[last_face + 1];
        std::uint32_t pass = 0;
        if (remaining == 1) {
            // The last turn reaches phase 2 itself, and on a quarter turn of a side face.
            for (std::uint32_t rest = allowed & phase1_enders; rest != 0; rest &= rest - 1) {
                const int m = std::countr_zero(rest);
                const int tw = twist_turns(m), fl = flip_turns(m);
                pass |= static_cast<std::uint32_t>(((tw | fl) >> 4 | sl_row[m]) == 0) << m;
            }
        } else {
            // Each table in turn, over the turns that the ones before let pass: the smaller
            // pair tables first, whose lines stay in the caches, and the sets of near
            // states last, whose random bits would miss them for most turns.
            const DistanceTable::Next twist_slice = DistanceTable::next_distances(at.twist_slice),
                                      flip_slice = DistanceTable::next_distances(at.flip_slice),
                                      twist_flip = DistanceTable::next_distances(at.twist_flip);
            std::uint32_t by_twist_slice = 0;
            for (std::uint32_t rest = allowed; rest != 0; rest &= rest - 1) {
                const int m = std::countr_zero(rest);
                Phase1& n = next[m];
                n.twist = twist_turns(m);
                n.slice = sl_row[m];
                n.twist_slice = twist_slice[pt.twist_slice.residue((n.twist >> 4) * slice_count +
                                                                   slice_seen(n.slice, n.twist))];
                by_twist_slice |= static_cast<std::uint32_t>(n.twist_slice < remaining) << m;
            }
            std::uint32_t by_flip_slice = 0;
            for (std::uint32_t rest = by_twist_slice; rest != 0; rest &= rest - 1) {
                const int m = std::countr_zero(rest);
                Phase1& n = next[m];
                n.flip = flip_turns(m);
                n.flip_slice = flip_slice[pt.flip_slice.residue((n.flip >> 4) * slice_count +
                                                                slice_seen(n.slice, n.flip))];
                by_flip_slice |= static_cast<std::uint32_t>(n.flip_slice < remaining) << m;
            }
            std::uint32_t by_twist_flip = 0;
            for (std::uint32_t rest = by_flip_slice; rest != 0; rest &= rest - 1) {
                const int m = std::countr_zero(rest);
                Phase1& n = next[m];
                n.twist_flip = twist_flip[pt.twist_flip.residue((n.twist >> 4) * flip_count +
                                                                flip_seen(n.flip, n.twist))];
                by_twist_flip |= static_cast<std::uint32_t>(n.twist_flip < remaining) << m;
            }
            pass = by_twist_flip;
            if (remaining <= NearStates::depth + 1) {
                pass = 0;
                for (std::uint32_t rest = by_twist_flip; rest != 0; rest &= rest - 1) {
                    const int m = std::countr_zero(rest);
                    const Phase1& n = next[m];
                    const bool within = t_.near.may_be_within(
                        NearStates::key(n.twist >> 4, flip_seen(n.flip, n.twist),
                                        slice_seen(n.slice, n.twist)),
                        remaining - 1);
                    pass |= static_cast<std::uint32_t>(within) << m;
                }
            }
        }
        std::array<std::array<Phase1, 2>, move_count> other_next;
        if (others_) pass = pass_other_axes(pass, depth, other_next);
        for (; pass != 0; pass &= pass - 1) {
            const int m = std::countr_zero(pass);
            moves_[depth] = static_cast<std::uint8_t>(m);
            if (others_) other_[depth + 1] = other_next[m];
            valid_ = std::min(valid_, depth);
            if (remaining == 1) {
                if (phase2_start(depth + 1, face_of(m))) return true;
            } else if (phase1(next[m], depth + 1, remaining - 1, face_of(m))) {
                return true;
            }
        }
        return false;
    }

    // `at` turned by m, with its distances; whether it may still reach phase 2 within
    // `turns`: the pair tables, and near phase 2 the sets of near states.
    bool turned_within(const Phase1& at, int m, int turns, Phase1& n) const {
        const PruningTables& pt = t_.pruning;
        const SymmetryTables& st = t_.symmetry;
        n.twist = turned_phase1(at.twist, st.twist, m);
        n.flip = turned_phase1(at.flip, st.flip, m);
        n.slice = t_.moves.slice[at.slice * move_count + m];
        const int tw_slice = slice_seen(n.slice, n.twist), fl = flip_seen(n.flip, n.twist);
        n.twist_slice = static_cast<std::uint8_t>(DistanceTable::next_distance(
            at.twist_slice, pt.twist_slice.residue((n.twist >> 4) * slice_count + tw_slice)));
        n.flip_slice = static_cast<std::uint8_t>(DistanceTable::next_distance(
            at.flip_slice,
            pt.flip_slice.residue((n.flip >> 4) * slice_count + slice_seen(n.slice, n.flip))));
        n.twist_flip = static_cast<std::uint8_t>(DistanceTable::next_distance(
            at.twist_flip, pt.twist_flip.residue((n.twist >> 4) * flip_count + fl)));
        if (turns <= NearStates::depth &&
            !t_.near.may_be_within(NearStates::key(n.twist >> 4, fl, tw_slice), turns))
            return false;
        return std::max({n.twist_slice, n.flip_slice, n.twist_flip}) <= turns;
    }

    // The turns of `candidates` after which the other axes may still reach their phase 2
    // within the turns left; `next` gets their coordinates after each.
    std::uint32_t pass_other_axes(std::uint32_t candidates, int depth,
                                  std::array<std::array<Phase1, 2>, move_count>& next) const {
        const int left = total_ - depth - 1;
        std::uint32_t pass = 0;
        for (std::uint32_t rest = candidates; rest != 0; rest &= rest - 1) {
            const int m = std::countr_zero(rest);
            bool within = true;
            for (int g = 0; g < 2 && within; ++g)
                within = turned_within(other_[depth][g], others_->move[g][m], left, next[m][g]);
            pass |= static_cast<std::uint32_t>(within) << m;
        }
        return pass;
    }

    bool phase2_start(int length1, int last_face) {
        // Unsigned, so that the optimiser sees no negative index into the arrays.
        const auto length = static_cast<unsigned>(length1);
        for (auto at = static_cast<unsigned>(valid_); at < length; ++at)
            perms_[at + 1] = turned_by(perms_[at], t_.moves.source[moves_[at]]);
        valid_ = std::max(valid_, length1);
        const Permutations& p = perms_[length];
        const SymmetryTables& st = t_.symmetry;
        const int limit = longest2_;
        // The exact tables first, and no further wherever one is too far already.
        Phase2 start{st.corner_perm.class_symmetry[corner_perm(p.cp)], 0,
                     static_cast<std::uint16_t>(slice_perm(p.ep)), 0,
                     static_cast<std::uint16_t>(edge_comb(p.ep)), 0, 0};
        const PruningTables& pt = t_.pruning;
        const int cs = start.corners & 15;
        int bound = std::max(
            shortest2_, int{pt.corner_slice[(start.corners >> 4) * slice_perm_count +
                                            st.slice_perm_conj[start.slice_perm * symmetry_count +
                                                               cs]]});
        if (bound > limit) return false;
        start.edges = st.edge_perm.class_symmetry[edge_perm(p.ep)];
        const int es = start.edges & 15;
        bound = std::max(
            bound, int{pt.edge_slice[(start.edges >> 4) * slice_perm_count +
                                     st.slice_perm_conj[start.slice_perm * symmetry_count + es]]});
        if (bound > limit) return false;
        // The residue tables last: each is walked down to its goal.
        start.corner_edge = static_cast<std::uint8_t>(pt.corner_edge.distance(
            spaces_[corner_edge_space],
            (start.corners >> 4) * edge_comb_count +
                st.edge_comb_conj[start.edge_comb * symmetry_count + cs]));
        bound = std::max(bound, int{start.corner_edge});
        if (bound > limit) return false;
        start.corner_comb = static_cast<std::uint16_t>(corner_comb(p.cp));
        start.edge_corner = static_cast<std::uint8_t>(pt.edge_corner.distance(
            spaces_[edge_corner_space],
            (start.edges >> 4) * corner_comb_count +
                st.corner_comb_conj[start.corner_comb * symmetry_count + es]));
        bound = std::max(bound, int{start.edge_corner});
        for (int length2 = bound; length2 <= limit; ++length2)
            if (phase2(start, length1, length2, last_face)) {
                length_ = length1 + length2;
                return true;
            }
        return false;
    }

    // The phase-2 coordinates: corner and U-D edge permutations as class << 4 | symmetry,
    // the symmetry taking the permutation to its class's representative.
    // With the exact distances of the two residue tables.
    struct Phase2 {
        std::uint16_t corners, edges, slice_perm, corner_comb, edge_comb;
        std::uint8_t corner_edge, edge_corner;
    };
    // The places of those tables' pairs in PruningTables::spaces.
    static constexpr int edge_corner_space = 5, corner_edge_space = 6;

    bool phase2(const Phase2& c, int depth, int remaining, int last_face) {
        // Class 0 holds the solved permutation alone, whatever the symmetry.
        if (remaining == 0) return c.corners >> 4 == 0 && c.edges >> 4 == 0 && c.slice_perm == 0;
        const MoveTables& mt = t_.moves;
        const SymmetryTables& st = t_.symmetry;
        const PruningTables& pt = t_.pruning;
        std::array<Phase2, phase2_move_count> next;
        const DistanceTable::Next corner_edge = DistanceTable::next_distances(c.corner_edge),
                                  edge_corner = DistanceTable::next_distances(c.edge_corner);
        // The corners' tables first, the smaller by the slice edges before the one by the
        // U-D edges' places, then the edges' tables, each over the turns still left and
        // each permutation turned as the tables before let it.
        std::uint32_t by_corners = 0;
        for (std::uint32_t rest = phase2_followers[last_face + 1]; rest != 0; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            Phase2& n = next[k];
            n.corners =
                turned_class<phase2_move_count>(c.corners, st.corner_perm, st.phase2_move_conj, k);
            n.slice_perm = mt.slice_perm[c.slice_perm * phase2_move_count + k];
            const int d = pt.corner_slice[(n.corners >> 4) * slice_perm_count +
                                          st.slice_perm_conj[n.slice_perm * symmetry_count +
                                                             (n.corners & 15)]];
            by_corners |= static_cast<std::uint32_t>(d < remaining) << k;
        }
        std::uint32_t by_edge_comb = 0;
        for (std::uint32_t rest = by_corners; rest != 0; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            Phase2& n = next[k];
            n.edge_comb = mt.edge_comb[c.edge_comb * phase2_move_count + k];
            n.corner_edge = corner_edge[pt.corner_edge.residue(
                (n.corners >> 4) * edge_comb_count +
                st.edge_comb_conj[n.edge_comb * symmetry_count + (n.corners & 15)])];
            by_edge_comb |= static_cast<std::uint32_t>(n.corner_edge < remaining) << k;
        }
        std::uint32_t by_edges = 0;
        for (std::uint32_t rest = by_edge_comb; rest != 0; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            Phase2& n = next[k];
            n.edges =
                turned_class<phase2_move_count>(c.edges, st.edge_perm, st.phase2_move_conj, k);
            const int d =
                pt.edge_slice[(n.edges >> 4) * slice_perm_count +
                              st.slice_perm_conj[n.slice_perm * symmetry_count + (n.edges & 15)]];
            by_edges |= static_cast<std::uint32_t>(d < remaining) << k;
        }
        std::uint32_t pass = 0;
        for (std::uint32_t rest = by_edges; rest != 0; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            Phase2& n = next[k];
            n.corner_comb = mt.corner_comb[c.corner_comb * phase2_move_count + k];
            n.edge_corner = edge_corner[pt.edge_corner.residue(
                (n.edges >> 4) * corner_comb_count +
                st.corner_comb_conj[n.corner_comb * symmetry_count + (n.edges & 15)])];
            pass |= static_cast<std::uint32_t>(n.edge_corner < remaining) << k;
        }
        for (; pass != 0; pass &= pass - 1) {
            const int k = std::countr_zero(pass);
            moves_[depth] = phase2_moves[k];
            if (phase2(next[k], depth + 1, remaining - 1, face_of(phase2_moves[k]))) return true;
        }
        return false;
    }

    const Tables& t_;
    const std::array<PairSpace, PruningTables::table_count> spaces_;
    const OtherAxes* others_ = nullptr;
    std::array<std::array<Phase1, 2>, longest + 1> other_{};
    int total_ = 0;
    int shortest2_ = 0, longest2_ = 0;
    int length_ = 0;
    int valid_ = 0;  // perms_[0..valid_] are up to date with moves_
    std::array<std::uint8_t, longest> moves_{};
    std::array<Permutations, longest + 1> perms_{};
};

Start make_start(const CubieCube& state, const Orientation& frame, bool inverse, const Tables& t,
                 const Search& search) {
    Start s{frame, inverse, (inverse ? state.inverse() : state).facelets_in(frame), {}, 0};
    s.at.twist = t.symmetry.twist.class_symmetry[twist(s.cube)];
    s.at.flip = t.symmetry.flip.class_symmetry[flip(s.cube)];
    s.at.slice = static_cast<std::uint16_t>(slice(s.cube));
    search.find_distances(s.at);
    s.bound = std::max({s.at.twist_slice, s.at.flip_slice, s.at.twist_flip});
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

// The turns of `from`'s frame as `to`'s frame names them.
std::array<std::uint8_t, move_count> moves_as_seen(const Orientation& from, const Orientation& to) {
    std::array<std::uint8_t, move_count> out{};
    for (int m = 0; m < move_count; ++m) {
        const Face face =
            to.unrotate_face(from.rotate_face(Face{static_cast<std::uint8_t>(m / 3)}));
        out[m] = static_cast<std::uint8_t>(3 * face.index + m % 3);
    }
    return out;
}

// The frames of the three axes the search runs on: U-D, R-L and F-B as its U-D axis.
const std::array<Orientation, 3>& axis_frames() {
    static const std::array<Orientation, 3> frames{
        Orientation::identity(), Orientation::face_down(Face::L), Orientation::face_down(Face::B)};
    return frames;
}

// [a][b]: the turns of frame a as frame b names them.
using FrameMoves = std::array<std::array<std::array<std::uint8_t, move_count>, 3>, 3>;
const FrameMoves& frame_moves() {
    static const FrameMoves table = [] {
        FrameMoves out{};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                out[a][b] = moves_as_seen(axis_frames()[a], axis_frames()[b]);
        return out;
    }();
    return table;
}

// Shortest first while that is cheap: each total length from the lower bound up, every
// phase-1 length up to it, so that a state a few turns from solved gets one of its
// shortest solutions. One start is enough, the one with the highest bound; the other axes
// of its state cut the search further.
std::optional<Moves> shortest_first(Search& search, const std::array<Start, 6>& starts,
                                    int max_length) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (starts[i].bound > starts[best].bound) best = i;
    const Start& start = starts[best];
    OtherAxes others{};
    for (int i = best % 2, g = 0; i < 6; i += 2) {
        if (i == best) continue;
        others.start[g] = starts[i].at;
        others.move[g++] = frame_moves()[best / 2][i / 2];
    }
    for (int total = start.bound; total <= std::min(max_length, shortest_first_limit); ++total)
        for (int length1 = start.bound; length1 <= total; ++length1)
            if (search.run(start, &others, length1, total - length1, total - length1))
                return solution_of(search, start);
    return std::nullopt;
}

}  // namespace

std::optional<Moves> find_solution(const CubieCube& state, int max_length) {
    if (!state.is_solvable() || max_length < 0) return std::nullopt;
    max_length = std::min(max_length, longest - 1);
    const Tables& t = tables();
    Search search(t);
    std::array<Start, 6> starts{};
    for (int i = 0; i < 6; ++i)
        starts[i] = make_start(state, axis_frames()[i / 2], i % 2 == 1, t, search);
    if (auto solution = shortest_first(search, starts, max_length)) return solution;
    // [length1]: the phase-2 lengths below this are tried for that phase-1 length.
    std::array<int, longest> tried{};
    const auto round = [&](int phase2_cap, int last_length1) -> std::optional<Moves> {
        for (int length1 = 0; length1 <= std::min(last_length1, max_length); ++length1) {
            const int longest2 = std::min(phase2_cap, max_length - length1);
            if (tried[length1] > longest2) continue;
            for (const Start& start : starts)
                if (start.bound <= length1 &&
                    search.run(start, nullptr, length1, tried[length1], longest2))
                    return solution_of(search, start);
            tried[length1] = longest2 + 1;
        }
        return std::nullopt;
    };
    for (const Round& r : rounds)
        if (auto solution = round(r.phase2_cap, r.last_length1)) return solution;
    return round(max_length, max_length);
}

}  // namespace tarvolen::two_phase
