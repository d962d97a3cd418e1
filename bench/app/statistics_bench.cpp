// The Statistics page: a refresh of a session of 1,000 smart-cube solves of 60 turns (each
// analysed), a refresh with nothing changed, and the solves table of 10,000 solves.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/statistics/statistics_view.hpp"

namespace tarvolen {
namespace {

// Solves whose 60 turns undo their scramble, so that every one reaches a solved cube.
std::vector<StoredSolve> session(std::size_t count, bool turns) {
    std::mt19937 rng(7);
    std::vector<StoredSolve> solves;
    solves.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        StoredSolve solve;
        solve.id = static_cast<std::int64_t>(i + 1);
        solve.ended_at = 1'700'000'000'000 + static_cast<std::int64_t>(i) * 20'000;
        solve.time_ms = 8000 + rng() % 8000;
        std::vector<TimedMove> moves;
        std::uint32_t ms = 0;
        for (int t = 0; t < 60; ++t) {
            moves.push_back(TimedMove{ms, Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}}});
            ms += 80 + rng() % 120;
        }
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) solve.scramble.push_back(it->move.inverse());
        if (turns) {
            solve.moves = PackedTimedMoves(moves);
            solve.source = SolveSource::SmartCube;
        }
        solves.push_back(std::move(solve));
    }
    return solves;
}

void BM_RefreshSmartSession(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(1000, true);
    StatisticsView view = StatisticsView::make();
    std::uint64_t revision = 0;
    for (auto _ : state) {
        view.refresh(solves, ++revision);
        benchmark::DoNotOptimize(view.analysed.data());
    }
}
BENCHMARK(BM_RefreshSmartSession)->Unit(benchmark::kMillisecond);

void BM_RefreshUnchanged(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(1000, true);
    StatisticsView view = StatisticsView::make();
    view.refresh(solves, 1);
    for (auto _ : state) {
        view.refresh(solves, 1);
        benchmark::DoNotOptimize(view.seen_revision);
    }
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kNanosecond);

void BM_TimesTable(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(10'000, false);
    for (auto _ : state) {
        StatTable table = times_table(solves);
        benchmark::DoNotOptimize(&table);
    }
}
BENCHMARK(BM_TimesTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
