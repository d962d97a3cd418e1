// Analysis of stored smart-cube solves: the CFOP split of 10,000 solves of about 60 timed
// turns each, and the last-layer recognition on its own.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analysis/case_tables.hpp"
#include "analysis/recognition.hpp"
#include "analysis/reconstruction.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {
namespace {

struct StoredSolve {
    CubieCube start;
    std::vector<TimedMove> moves;
};

// The parse result is dereferenced unchecked, so `text` must be notation that Algorithm::parse
// accepts.
void append(Moves& to, std::string_view text) {
    const Moves moves = Algorithm::parse(text)->face_moves();
    to.insert(to.end(), moves.begin(), moves.end());
}

// A CFOP-shaped solve: cross turns, four pair inserts, a book OLL and PLL with U-layer
// adjustments, timed like a 12-second solve with pauses between steps. It starts from the
// state that its turns solve.
StoredSolve make_solve(std::mt19937& rng) {
    static const char* const inserts[] = {
        "U R U' R'",         "U' L' U L",         "U L U' L'",          "U' R' U R",
        "R U2 R' U' R U R'", "L' U2 L U L' U' L", "U2 R U R' U R U' R'"};
    static const char* const aufs[] = {"", "U", "U2", "U'"};
    // Both bounds are inclusive: 0 to 6 covers the seven inserts and 0 to 3 the four adjustments,
    // so a longer or shorter list needs its range changed as well.
    std::uniform_int_distribution<int> face(0, 5), amount(0, 2), insert(0, 6), auf(0, 3);
    Moves turns;
    for (int i = 0; i < 8; ++i)
        turns.push_back(Move{TurnAmount{std::uint8_t(amount(rng))}, Face{std::uint8_t(face(rng))}});
    for (int pair = 0; pair < 4; ++pair) {
        append(turns, aufs[auf(rng)]);
        append(turns, inserts[insert(rng)]);
    }
    append(turns, aufs[auf(rng)]);
    append(turns, OLL_ALGORITHMS[rng() % OLL_ALGORITHMS.size()].algorithm);
    append(turns, aufs[auf(rng)]);
    append(turns, PLL_ALGORITHMS[rng() % PLL_ALGORITHMS.size()].algorithm);
    append(turns, aufs[auf(rng)]);

    // If the turns take the solved cube to state T, then starting from the inverse of T and making
    // the same turns ends at the solved cube.
    StoredSolve solve{CubieCube::from_moves(turns).inverse(), {}};
    std::uint32_t ms = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        solve.moves.push_back({ms, turns[i]});
        // Each ninth turn is followed by 600 ms, the others by 150 ms: turn 8 is stamped 1200 and
        // turn 9 is stamped 1800. With 60 turns the last stamp is 53 * 150 + 6 * 600 = 11,550 ms.
        ms += (i % 9 == 8) ? 600 : 150;
    }
    return solve;
}

// Built on the first call and kept for later ones. The fixed seed gives the same solves on each
// run with the same standard library, so timings can be compared.
const std::vector<StoredSolve>& stored_solves() {
    static const std::vector<StoredSolve> solves = [] {
        std::mt19937 rng(2024);
        std::vector<StoredSolve> out;
        for (int i = 0; i < 10'000; ++i)
            out.push_back(make_solve(rng));
        return out;
    }();
    return solves;
}

void BM_AnalyseStoredSolves(benchmark::State& state) {
    const auto& solves = stored_solves();
    std::size_t turns = 0, complete = 0;
    for (const StoredSolve& s : solves)
        turns += s.moves.size();
    for (auto _ : state) {
        // Reset on each pass, so that after the loop it holds the count of one pass and dividing
        // by n gives a share between 0 and 1.
        complete = 0;
        for (const StoredSolve& s : solves) {
            const auto r = Reconstruction::analyse(s.start, s.moves);
            // Seven steps are the cross, four pairs, OLL and PLL; a solve without a result or with
            // another number of steps does not count.
            complete += r && r->steps.size() == 7;
            benchmark::DoNotOptimize(r);
        }
    }
    const double n = double(solves.size());
    state.counters["turns_per_solve"] = double(turns) / n;
    state.counters["complete"] = double(complete) / n;
    // The rate is n times the iterations per second, and kInvert turns it into seconds per solve:
    // a pass of 50 ms over 10,000 solves shows as 5 µs.
    state.counters["time_per_solve"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyseStoredSolves)->Unit(benchmark::kMillisecond);

// Each table entry gives one cube state, and both recognisers run on all of them, so each also
// meets the states made from the other's table. One call of each comes before the loop, which
// keeps any first-call cost out of the timing.
void BM_RecogniseLastLayer(benchmark::State& state) {
    std::vector<CubieCube> cases;
    for (const OllAlgorithm& e : OLL_ALGORITHMS)
        cases.push_back(case_state(e.algorithm));
    for (const PllAlgorithm& e : PLL_ALGORITHMS)
        cases.push_back(case_state(e.algorithm));
    (void)OllCase::recognise(cases.front());
    (void)PllCase::recognise(cases.back());
    for (auto _ : state)
        for (const CubieCube& c : cases) {
            benchmark::DoNotOptimize(OllCase::recognise(c));
            benchmark::DoNotOptimize(PllCase::recognise(c));
        }
    // One item is one state put through both recognisers, so the time per item covers two calls.
    state.SetItemsProcessed(std::int64_t(state.iterations() * cases.size()));
}
BENCHMARK(BM_RecogniseLastLayer);

}  // namespace
}  // namespace tarvolen
