#pragma once
// The data of the chart benchmarks: three line series of 100,000 points each, random walks
// over x = 0, 1, 2, … starting 10 apart.

#include <cstdint>
#include <random>
#include <vector>

#include "vorla-ui/plot/series.hpp"

namespace vorla::bench {

inline std::vector<Series> random_walks(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<Series> series;
    for (int s = 0; s < 3; ++s) {
        std::vector<double> xs(100'000), ys(100'000);
        double walk = 10.0 * s;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            xs[i] = double(i);
            walk += normal(random);
            ys[i] = walk;
        }
        series.emplace_back(SeriesKind::Line, "series", std::move(xs), std::move(ys));
    }
    return series;
}

}  // namespace vorla::bench
