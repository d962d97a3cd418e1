// Statistics are recomputed from the whole session on every solve; their cost must grow
// linearly with the number of solves. Time per solve = reported time / solves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "session/statistics.hpp"

namespace tarvolen {
namespace {

// The fixed seed gives the same list for the same count on every call, so the benchmarks here
// measure equal data. A draw of 0, 1 or 2 out of 0 to 99 makes about 3% of the solves unfinished;
// the others last 8 to 30 seconds.
std::vector<SolveTime> session_of(std::size_t count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> ms(8000, 30'000);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<SolveTime> times;
    times.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        times.push_back(percent(random) < 3 ? SolveTime::not_finished()
                                            : SolveTime::time(ms(random)));
    return times;
}

void per_solve(benchmark::State& state, std::size_t solves) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * solves));
    // The rate divides the solves by the elapsed time and the inversion turns that into seconds
    // per solve: 10 iterations over 1,000 solves in 1 ms give 1e-7, which is 100 ns. A linear cost
    // keeps this figure level as the session grows.
    state.counters["ns_per_solve"] =
        benchmark::Counter(static_cast<double>(state.iterations() * solves),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RollingAverages(benchmark::State& state) {
    const auto times = session_of(static_cast<std::size_t>(state.range(0)));
    const auto n = static_cast<std::size_t>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(rolling_averages(times, n));
    per_solve(state, times.size());
}
// The product runs nine cases, each session size with each window length; range(0) is the size and
// range(1) the window.
BENCHMARK(BM_RollingAverages)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {5, 12, 100}})
    ->Unit(benchmark::kMillisecond);

void BM_WindowStats(benchmark::State& state) {
    const auto times = session_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(window_stats(times));
    per_solve(state, times.size());
}
BENCHMARK(BM_WindowStats)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_NewRecords(benchmark::State& state) {
    const auto times = session_of(static_cast<std::size_t>(state.range(0)));
    // Every slot is empty, so no best from another session takes part in the comparison.
    const std::array<std::optional<SolveTime>, window_sizes.size()> others{};
    for (auto _ : state)
        benchmark::DoNotOptimize(new_records(times, others));
    per_solve(state, times.size());
}
BENCHMARK(BM_NewRecords)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
