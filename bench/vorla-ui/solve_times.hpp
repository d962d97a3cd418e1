#pragma once
// The data of the dot-chart benchmarks: a session of 100,000 solve times as a point series,
// x = 1, 2, … and y in seconds: times around 14 s that fall to 10 s over the session, with a
// spread of 1.5 s and one solve in 40 far slower.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "vorla-ui/plot/series.hpp"

namespace vorla::bench {

inline Series solve_times(std::size_t count = 100'000, std::uint64_t seed = 5) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> spread(0.0, 1.5);
    std::uniform_real_distribution<double> slow(18.0, 40.0);
    std::uniform_int_distribution<int> one_in(0, 39);
    std::vector<double> xs(count), ys(count);
    for (std::size_t i = 0; i < count; ++i) {
        xs[i] = double(i + 1);
        const double mean = 14.0 - 4.0 * double(i) / double(count);
        ys[i] = one_in(random) == 0 ? slow(random) : std::max(5.0, mean + spread(random));
    }
    Series series(SeriesKind::Points, "single", std::move(xs), std::move(ys));
    series.color = Rgba{0.55f, 0.6f, 0.68f, 1.0f};
    return series;
}

}  // namespace vorla::bench
