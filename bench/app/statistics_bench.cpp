// The Statistics page: a refresh of a session of 1,000 smart-cube solves of 60 turns (each
// analysed), a refresh with nothing changed, the solves table of 10,000 solves, and at 10,000
// and 100,000 solves the page opened and refreshed after one new smart-cube solve, with the
// figures its tiles read.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/statistics/statistics_view.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/timing/timing_page.hpp"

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

// A fresh view each time: a view that has seen the list would find nothing new in it.
void BM_RefreshSmartSession(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(1000, true);
    for (auto _ : state) {
        StatisticsView view = StatisticsView::make();
        StatisticsViewProbe probe{view};
        probe.refresh(solves, 1);
        benchmark::DoNotOptimize(probe.analysed().data());
    }
}
BENCHMARK(BM_RefreshSmartSession)->Unit(benchmark::kMillisecond);

void BM_RefreshUnchanged(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(1000, true);
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    probe.refresh(solves, 1);
    for (auto _ : state) {
        probe.refresh(solves, 1);
        benchmark::DoNotOptimize(probe.seen_revision());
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

std::size_t solves_of(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

// What the tiles above the page read of the kept statistics.
void read_tile_figures(const SessionStats& stats) {
    benchmark::DoNotOptimize(stats.window_stats());
    benchmark::DoNotOptimize(stats.mean_time());
    benchmark::DoNotOptimize(stats.standard_deviation());
    benchmark::DoNotOptimize(stats.dnf_count());
}

SessionStats stats_of(const std::vector<StoredSolve>& solves) {
    std::vector<SolveTime> times;
    times.reserve(solves.size());
    for (const StoredSolve& solve : solves) times.push_back(effective_time(solve));
    return SessionStats(times);
}

// A history without turns (a csTimer import, keyboard solves), its statistics kept by the
// Timer page: the page's first refresh and its tiles.
void BM_OpenPage(benchmark::State& state) {
    const std::vector<StoredSolve> solves = session(solves_of(state), false);
    const SessionStats stats = stats_of(solves);
    for (auto _ : state) {
        StatisticsView view = StatisticsView::make();
        StatisticsViewProbe probe{view};
        probe.refresh(solves, stats, 1);
        read_tile_figures(stats);
        benchmark::DoNotOptimize(probe.solves().table.model.display_count());
    }
}
BENCHMARK(BM_OpenPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same history growing by one smart-cube solve an iteration, as the Timer page saves it,
// with its first solve selected; with a second argument of 1 the solves table is sorted by
// its "Time" column.
void BM_RefreshAfterASolve(benchmark::State& state) {
    std::vector<StoredSolve> solves = session(solves_of(state), false);
    const std::vector<StoredSolve> next = session(1'000, true);
    solves.reserve(solves.size() + 200'000);
    SessionStats stats = stats_of(solves);
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    std::uint64_t revision = 1;
    probe.refresh(solves, stats, revision);
    probe.selected_solve() = solves.front().id;
    if (state.range(1) == 1) (void)probe.solves().table.sort_by(1);
    std::size_t i = 0;
    for (auto _ : state) {
        StoredSolve solve = next[i++ % next.size()];
        solve.id = static_cast<std::int64_t>(solves.size() + 1);
        stats.push(effective_time(solve));
        solves.push_back(std::move(solve));
        probe.refresh(solves, stats, ++revision);
        read_tile_figures(stats);
    }
    state.counters["solves_at_end"] = static_cast<double>(solves.size());
}
BENCHMARK(BM_RefreshAfterASolve)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
