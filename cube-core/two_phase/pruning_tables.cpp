#include "cube-core/two_phase/pruning_tables.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cube-core/invariant.hpp"
#include "cube-core/two_phase/steps.hpp"
#include "cube-core/two_phase/symmetry.hpp"

namespace tarvolen::two_phase {
namespace {

constexpr std::uint8_t unknown = 0xff;

// Breadth-first distances of all entries from entry 0, the solved pair. A row holds every
// b of one class, so each step of the search stays within two rows. Early levels spread
// from the entries just reached; once most entries are reached, each entry still unknown
// looks for a neighbour on the last level instead.
//
// A turn from the state of one entry reaches the state of the next entry only up to a
// symmetry that keeps the next class's representative: entries that such symmetries pair
// are equally far, and spreading fills them together.
// `dist` is scratch space that the tables share, which spares the memory of each.
void distances(const PairSpace& p, std::vector<std::uint8_t>& dist) {
    const std::size_t total = p.size();
    const std::size_t row_size = static_cast<std::size_t>(p.b_count);
    dist.assign(total, unknown);
    dist[0] = 0;
    std::size_t reached = 1;
    std::vector<int> list;
    list.reserve(p.b_count);
    for (std::uint8_t depth = 0; reached < total; ++depth) {
        const std::size_t reached_before = reached;
        const bool backwards = reached > total / 3;
        const std::uint8_t wanted = backwards ? unknown : depth;
        for (int cls = 0; cls < p.a.count(); ++cls) {
            std::uint8_t* row = &dist[cls * row_size];
            list.clear();
            const std::uint8_t* end = row + row_size;
            for (const std::uint8_t* at = row;
                 (at = static_cast<const std::uint8_t*>(std::memchr(at, wanted, end - at))); ++at)
                list.push_back(static_cast<int>(at - row));
            if (list.empty()) continue;
            for (int turn = 0; turn < p.turns; ++turn) {
                const int a_step = p.a.moves[cls * p.turns + turn];
                std::uint8_t* next = &dist[(a_step >> 4) * row_size];
                const std::uint16_t* conj = &p.b_conj[a_step & 15];
                if (backwards) {
                    std::size_t kept = 0;
                    for (int b : list) {
                        if (next[conj[p.b_moves[b * p.turns + turn] * p.symmetries]] == depth) {
                            row[b] = static_cast<std::uint8_t>(depth + 1);
                            ++reached;
                        } else {
                            list[kept++] = b;
                        }
                    }
                    list.resize(kept);
                    if (list.empty()) break;
                } else {
                    const unsigned stabilizer = p.a.stabilizer[a_step >> 4] & ~1u;
                    for (int b : list) {
                        const int b2 = conj[p.b_moves[b * p.turns + turn] * p.symmetries];
                        if (next[b2] != unknown) continue;
                        next[b2] = static_cast<std::uint8_t>(depth + 1);
                        ++reached;
                        for (unsigned rest = stabilizer; rest != 0; rest &= rest - 1) {
                            const int s = std::countr_zero(rest);
                            std::uint8_t& d = next[p.b_conj[b2 * p.symmetries + s]];
                            if (d == unknown) {
                                d = static_cast<std::uint8_t>(depth + 1);
                                ++reached;
                            }
                        }
                    }
                }
            }
        }
        if (reached == reached_before) break;  // the rest cannot be reached
    }
}

}  // namespace

DistanceTable::DistanceTable(const std::vector<std::uint8_t>& distances, Packing packing)
    : size_(distances.size()), packing_(packing) {
    const bool exact = packing == Packing::exact;
    std::vector<std::uint8_t> packed(exact ? (distances.size() + 1) / 2
                                           : (distances.size() + 3) / 4);
    double sum = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        const int d = distances[i];
        sum += d == unknown ? unreachable : std::min<int>(d, 15);
        if (exact)
            packed[i >> 1] |= static_cast<std::uint8_t>(std::min(d, 15) << ((i & 1) << 2));
        else
            packed[i >> 2] |=
                static_cast<std::uint8_t>((d == unknown ? 3 : d % 3) << ((i & 3) << 1));
    }
    mean_ = distances.empty() ? 0 : sum / static_cast<double>(distances.size());
    packed_ = std::move(packed);
}

int DistanceTable::distance(const PairSpace& space, std::size_t i) const {
    if (packing_ == Packing::exact) return (*this)[i];
    // Entry 0, the solved pair, is the only one at distance 0.
    int d = 0;
    for (std::size_t at = i; at != 0; ++d) {
        const int r = residue(at);
        if (r == 3 || d == unreachable) return unreachable;
        const int closer = (r + 2) % 3;
        std::size_t next = at;
        for (int turn = 0; turn < space.turns && next == at; ++turn) {
            const std::size_t n = space.next(at, turn);
            if (residue(n) == closer) next = n;
        }
        if (next == at) return unreachable;
        at = next;
    }
    return d;
}

namespace {

// The keys seen so far, open addressing: exact, unlike the sets that the search uses.
class KeySet {
  public:
    // Some 170,000 keys fill a third of the slots, which keeps the probes short.
    KeySet() : slots_(std::size_t{1} << 19, empty) {}
    // False when the key was there already.
    bool insert(std::uint32_t key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = (key * 0x9e3779b1u) >> 13;; at = (at + 1) & mask) {
            if (slots_[at] == key) return false;
            if (slots_[at] == empty) {
                slots_[at] = key;
                return true;
            }
        }
    }

  private:
    static constexpr std::uint32_t empty = 0xffffffff;
    std::vector<std::uint32_t> slots_;
};

}  // namespace

std::size_t NearStates::bytes() const {
    std::size_t out = 0;
    for (const auto& set : within_)
        out += set.size() * sizeof(std::uint64_t);
    return out;
}

// Breadth-first over classes: the turns of a class's state lead to the same classes from
// each state of it. The last level is not turned further, so its states need not be told
// apart from those seen before: they only set their bits.
NearStates NearStates::build(const MoveTables& moves, const SymmetryTables& symmetry,
                             const Steps& steps) {
    constexpr int p1 = phase1_symmetry_count;
    constexpr int first_set = depth - set_count + 1;
    const SymClasses& twists = symmetry.twist;
    ensure(key(twists.count(), 0, 0) < 0xffffffffu, "near states: keys too large");
    NearStates n;
    std::array<std::vector<std::uint64_t>, set_count> sets;
    for (int i = 0; i < set_count; ++i)
        sets[i].assign(std::size_t{1} << (set_bits[i] - 6), 0);
    const auto add = [&](int i, std::uint32_t key) {
        const std::uint32_t h = hash(i, key);
        sets[i][h >> 6] |= std::uint64_t{1} << (h & 63);
    };
    KeySet seen;
    // Adds a state at distance d < depth to the sets; false when it was there already.
    const auto reach = [&](std::uint32_t k, int d) {
        if (!seen.insert(k)) return false;
        ++n.count_;
        for (int i = std::max(d - first_set, 0); i < set_count; ++i)
            add(i, k);
        return true;
    };
    struct State {
        std::uint16_t twist, flip, slice;
    };
    std::vector<State> level{{0, 0, 0}}, next;
    // Room for the states within 6 turns, which keeps them from moving as they grow.
    level.reserve(std::size_t{1} << 18);
    next.reserve(std::size_t{1} << 18);
    reach(key(0, 0, 0), 0);
    // The keys of the states that the turns of `st` reach.
    const auto turned = [&](const State& st, std::array<std::uint32_t, move_count>& keys) {
        const std::uint32_t* tw_row = &steps.twist[st.twist * move_count];
        const std::uint16_t* fl_row = &moves.flip[st.flip * move_count];
        const std::uint16_t* sl_row = &steps.slice[st.slice * move_count * p1];
        for (int m = 0; m < move_count; ++m) {
            const std::uint32_t tw = tw_row[m];
            const std::uint32_t s = Steps::symmetry(tw);
            keys[m] = key(static_cast<int>(Steps::class_of(tw)),
                          symmetry.flip_conj[fl_row[m] * p1 + s], sl_row[m * p1 + s]);
        }
    };
    // A state's other forms when its twist class has symmetries.
    const auto each_form = [&](std::uint32_t k, auto&& use) {
        const int cls = static_cast<int>(k / (slice_count * flip_count));
        const int fl = static_cast<int>(k / slice_count % flip_count);
        const int sl = static_cast<int>(k % slice_count);
        for (unsigned rest = twists.stabilizer[cls] & ~1u; rest != 0; rest &= rest - 1) {
            const int s = std::countr_zero(rest);
            use(key(cls, symmetry.flip_conj[fl * p1 + s], symmetry.slice_conj[sl * p1 + s]));
        }
    };
    std::array<std::uint32_t, move_count> keys, ahead;
    for (int d = 1; d < depth; ++d) {
        next.clear();
        for (const State& st : level) {
            turned(st, keys);
            for (const std::uint32_t k : keys) {
                if (!reach(k, d)) continue;
                each_form(k, [&](std::uint32_t other) { reach(other, d); });
                next.push_back({twists.representative[k / (slice_count * flip_count)],
                                static_cast<std::uint16_t>(k / slice_count % flip_count),
                                static_cast<std::uint16_t>(k % slice_count)});
            }
        }
        std::swap(level, next);
    }
    // The last level, most of the work: its bits are fetched one state ahead.
    constexpr int last = set_count - 1;
    const std::vector<std::uint64_t>& bits = sets[last];
    const auto fetch = [&](const State& st, std::array<std::uint32_t, move_count>& out) {
        turned(st, out);
        for (const std::uint32_t k : out)
            __builtin_prefetch(&bits[hash(last, k) >> 6], 1);
    };
    if (!level.empty()) fetch(level[0], ahead);
    for (std::size_t i = 0; i < level.size(); ++i) {
        keys = ahead;
        if (i + 1 < level.size()) fetch(level[i + 1], ahead);
        for (const std::uint32_t k : keys) {
            add(last, k);
            each_form(k, [&](std::uint32_t other) { add(last, other); });
        }
    }
    for (int i = 0; i < set_count; ++i)
        n.within_[i] = std::move(sets[i]);
    return n;
}

std::array<PairSpace, PruningTables::table_count> PruningTables::spaces(const MoveTables& m,
                                                                        const SymmetryTables& s) {
    constexpr int p1 = phase1_symmetry_count, p2 = symmetry_count;
    return {{
        {s.twist, m.slice, s.slice_conj, slice_count, move_count, p1},
        {s.flip, m.slice, s.slice_conj, slice_count, move_count, p1},
        {s.twist, m.flip, s.flip_conj, flip_count, move_count, p1},
        {s.corner_perm, m.slice_perm, s.slice_perm_conj, slice_perm_count, phase2_move_count, p2},
        {s.edge_perm, m.slice_perm, s.slice_perm_conj, slice_perm_count, phase2_move_count, p2},
        {s.edge_perm, m.corner_comb, s.corner_comb_conj, corner_comb_count, phase2_move_count, p2},
        {s.corner_perm, m.edge_comb, s.edge_comb_conj, edge_comb_count, phase2_move_count, p2},
    }};
}

PruningTables PruningTables::build(const MoveTables& moves, const SymmetryTables& symmetry) {
    const auto s = spaces(moves, symmetry);
    PruningTables t;
    DistanceTable* tables[] = {&t.twist_slice, &t.flip_slice,  &t.twist_flip, &t.corner_slice,
                               &t.edge_slice,  &t.edge_corner, &t.corner_edge};
    std::vector<std::uint8_t> dist;
    dist.reserve(s[2].size());
    for (int i = 0; i < table_count; ++i) {
        distances(s[i], dist);
        *tables[i] = DistanceTable(dist, tables[i]->packing());
    }
    return t;
}

}  // namespace tarvolen::two_phase
