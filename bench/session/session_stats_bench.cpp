// What the pages compute after a solve, at 10,000 and 100,000 solves: recomputed from the
// list by the pure functions (Pure), and kept by SessionStats (Kept). A kept figure must not
// grow with the session; the pure ones do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "session/session_stats.hpp"

namespace tarvolen {
namespace {

std::vector<SolveTime> session_of(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> ms(8000, 30'000);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<SolveTime> times;
    times.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int roll = percent(random);
        times.push_back(roll < 3   ? SolveTime::not_finished()
                        : roll < 8 ? SolveTime::time(ms(random) + 2000)
                                   : SolveTime::time(ms(random)));
    }
    return times;
}

// The best of 20 other sessions of 5,000 solves each, kept as the Timer page keeps them.
WindowValues other_bests() {
    WindowValues bests{};
    for (std::uint32_t s = 0; s < 20; ++s)
        bests = better_of(bests, SessionStats(session_of(5'000, 100 + s)).bests());
    return bests;
}

std::size_t solves(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

// The solve card's records, the six windows' current and best values and the mean.
void BM_AddSolvePure(benchmark::State& state) {
    auto times = session_of(solves(state) + 1, 7);
    const WindowValues others = other_bests();
    for (auto _ : state) {
        benchmark::DoNotOptimize(new_records(times, others));
        benchmark::DoNotOptimize(window_stats(times));
        benchmark::DoNotOptimize(mean_time(times));
    }
}
BENCHMARK(BM_AddSolvePure)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The session grows by one solve an iteration, from the given size.
void BM_AddSolveKept(benchmark::State& state) {
    SessionStats stats(session_of(solves(state), 7));
    const auto next = session_of(1'000, 8);
    const WindowValues others = other_bests();
    std::size_t i = 0;
    for (auto _ : state) {
        stats.push(next[i++ % next.size()]);
        benchmark::DoNotOptimize(stats.new_records(others));
        benchmark::DoNotOptimize(stats.window_stats());
        benchmark::DoNotOptimize(stats.mean_time());
    }
    state.counters["solves_at_end"] = static_cast<double>(stats.times().size());
}
BENCHMARK(BM_AddSolveKept)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A penalty changed in the middle: one recompute from the list, then the same figures.
void BM_ChangePenaltyKept(benchmark::State& state) {
    auto times = session_of(solves(state), 7);
    SessionStats stats(times);
    const WindowValues others = other_bests();
    SolveTime& middle = times[times.size() / 2];
    for (auto _ : state) {
        middle = middle.is_dnf() ? SolveTime::time(12'345) : SolveTime::not_finished();
        stats.assign(times);
        benchmark::DoNotOptimize(stats.new_records(others));
        benchmark::DoNotOptimize(stats.window_stats());
        benchmark::DoNotOptimize(stats.mean_time());
    }
}
BENCHMARK(BM_ChangePenaltyKept)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What the Statistics page shows of the figures: every window's current and best, the mean,
// the deviation and the DNFs, and the ao5 and ao12 series of its chart and table.
void read_page_figures(const SessionStats& stats) {
    benchmark::DoNotOptimize(stats.window_stats());
    benchmark::DoNotOptimize(stats.mean_time());
    benchmark::DoNotOptimize(stats.standard_deviation());
    benchmark::DoNotOptimize(stats.dnf_count());
    benchmark::DoNotOptimize(stats.rolling_averages(5).back());
    benchmark::DoNotOptimize(stats.rolling_averages(12).back());
}

void BM_StatisticsPagePure(benchmark::State& state) {
    const auto times = session_of(solves(state) + 1, 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(window_stats(times));
        benchmark::DoNotOptimize(mean_time(times));
        benchmark::DoNotOptimize(standard_deviation(times));
        benchmark::DoNotOptimize(rolling_averages(times, 5));
        benchmark::DoNotOptimize(rolling_averages(times, 12));
    }
}
BENCHMARK(BM_StatisticsPagePure)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Opening: the session's statistics from its list and the other sessions' bests.
void BM_StatisticsPageOpenKept(benchmark::State& state) {
    const auto times = session_of(solves(state), 7);
    std::vector<std::vector<SolveTime>> others;
    for (std::uint32_t s = 0; s < 20; ++s)
        others.push_back(session_of(5'000, 100 + s));
    SessionStats stats, other;
    for (auto _ : state) {
        WindowValues bests{};
        for (const auto& list : others) {
            other.assign(list);
            bests = better_of(bests, other.bests());
        }
        benchmark::DoNotOptimize(bests);
        stats.assign(times);
        read_page_figures(stats);
    }
}
BENCHMARK(BM_StatisticsPageOpenKept)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Refreshing after one new solve.
void BM_StatisticsPageRefreshKept(benchmark::State& state) {
    SessionStats stats(session_of(solves(state), 7));
    const auto next = session_of(1'000, 8);
    std::size_t i = 0;
    for (auto _ : state) {
        stats.push(next[i++ % next.size()]);
        read_page_figures(stats);
    }
}
BENCHMARK(BM_StatisticsPageRefreshKept)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvolen
