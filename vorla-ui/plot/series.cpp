/*
 * Finds the value range of a box summary and fills a new series. The constructor moves both
 * vectors into shared const storage once their lengths are known to agree.
 */
#include "vorla-ui/plot/series.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Every series made by the constructor shares this one empty list of boxes.
const SharedBoxes& no_boxes() {
    static const SharedBoxes empty = std::make_shared<const std::vector<BoxSummary>>();
    return empty;
}

}  // namespace

std::pair<double, double> BoxSummary::extent() const {
    // The bounds start inverted so that the first finite value sets both: 3, NaN, 5 gives (3, 3),
    // skips the NaN and ends at (3, 5).
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    auto include = [&](double v) {
        if (!std::isfinite(v)) return;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    };
    for (const double v : {low, q1, median, q3, high}) include(v);
    for (const double v : outliers) include(v);
    return {lowest, highest};
}

Series::Series(SeriesKind kind, std::string name, std::vector<double> xs, std::vector<double> ys)
    : name(std::move(name)), boxes(no_boxes()), kind(kind) {
    // Here xs and ys are the parameters, which hide the members; their sizes must be read before
    // the moves empty them.
    if (xs.size() != ys.size())
        broken_invariant(fmt::format("Series: as many xs as ys ({} xs, {} ys)", xs.size(), ys.size()));
    this->xs = std::make_shared<const std::vector<double>>(std::move(xs));
    this->ys = std::make_shared<const std::vector<double>>(std::move(ys));
}

}  // namespace vorla
