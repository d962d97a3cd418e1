/*
 * Times three reductions of large data sets to what a plot can show: line points thinned per
 * column, scatter points thinned on a pixel grid, and values counted into bins. The inputs are
 * built before each timed loop, so their cost stays out of the results. The two point reductions
 * also report allocations per call, as the difference of a running count divided by the calls
 * made.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "vorla-ui/plot/histogram.hpp"
#include "vorla-ui/plot/reduce.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace {

using namespace vorla;


// Each x equals its index, so n points span 0 to n - 1; the spans of 0 to 999,999 below rely on
// this for 1,000,000 points.
std::vector<double> ascending(std::size_t n) {
    std::vector<double> xs(n);
    for (std::size_t i = 0; i < n; ++i) xs[i] = static_cast<double>(i);
    return xs;
}

std::vector<double> noise(std::size_t n, double mean, double spread) {
    // The fixed seed gives each run the same values, so timings and point counts can be compared
    // between runs.
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal(mean, spread);
    std::vector<double> ys(n);
    for (double& y : ys) y = normal(random);
    return ys;
}

// 1,000,000 ascending points to 1,000 columns into a new list each time: one allocation,
// the list's room for 4 x 1,000 + 2 points.
void BM_Decimate(benchmark::State& state) {
    const std::vector<double> xs = ascending(1'000'000);
    const std::vector<double> ys = noise(xs.size(), 0, 1);
    std::size_t calls = 0;
    std::size_t points = 0;
    const std::size_t before = vorla::test::allocation_calls();
    for (auto _ : state) {
        // Declared inside the loop so that each call starts without capacity; moved outside, the
        // list would keep its room and the allocation would vanish from the count.
        std::vector<PlotPoint> kept;
        decimate(false, xs, ys, PlotSpan{0, 999'999}, 1000, kept);
        benchmark::DoNotOptimize(kept.data());
        points = kept.size();
        ++calls;
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["allocs_per_call"] = static_cast<double>(vorla::test::allocation_calls() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_Decimate)->Unit(benchmark::kMillisecond);

// 1,000,000 points on a 1,000 x 600 plot, the grid and the list kept between calls as a
// chart keeps them: after the first call nothing is allocated.
void BM_ThinScatter(benchmark::State& state) {
    const std::vector<double> xs = ascending(1'000'000);
    // With mean 50 and spread 20, the 0 to 100 span reaches 2.5 spreads each way, so roughly 1% of
    // the points fall outside the plot.
    const std::vector<double> ys = noise(xs.size(), 50, 20);
    ScatterGrid grid;
    std::vector<PlotPoint> kept;
    // This call lets the grid and list grow before the baseline count is read.
    thin_scatter(xs, ys, PlotSpan{0, 999'999}, PlotSpan{0, 100}, false, false, 1000, 600, grid, kept);
    std::size_t calls = 0;
    std::size_t points = 0;
    const std::size_t before = vorla::test::allocation_calls();
    for (auto _ : state) {
        thin_scatter(xs, ys, PlotSpan{0, 999'999}, PlotSpan{0, 100}, false, false, 1000, 600, grid, kept);
        benchmark::DoNotOptimize(kept.data());
        points = kept.size();
        ++calls;
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["allocs_per_call"] = static_cast<double>(vorla::test::allocation_calls() - before) / static_cast<double>(calls);
    state.counters["grid_bytes"] = static_cast<double>(grid.capacity());
}
BENCHMARK(BM_ThinScatter)->Unit(benchmark::kMillisecond);

// Bins::Auto over 100,000 values: quartiles by selection, then one counting pass.
void BM_HistogramAuto(benchmark::State& state) {
    const std::vector<double> values = noise(100'000, 12.5, 3);
    for (auto _ : state) {
        Histogram h = histogram(values, Bins::Auto{});
        benchmark::DoNotOptimize(h.counts.data());
        // Set inside the loop because the histogram lives only there; the input never changes, so
        // each pass writes the same number.
        state.counters["bins"] = static_cast<double>(h.counts.size());
    }
}
BENCHMARK(BM_HistogramAuto)->Unit(benchmark::kMillisecond);

}  // namespace

