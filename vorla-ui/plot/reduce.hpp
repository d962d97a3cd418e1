#pragma once
// Reduction of long series to what a plot area can show, before painting. Lines keep, per
// pixel column, the points that fix the column's vertical extent and its ends (decimate);
// point clouds keep the earliest point of each pixel cell (thin_scatter). Both cut the
// series to the visible x stretch by two binary searches over the ascending xs and then
// make one pass; nothing is sorted and every kept point is one of the series' own. The
// points go into the caller's list, which is emptied first and keeps its capacity, so a
// reduction repeated on a kept list allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/plot/axis.hpp"

namespace vorla {

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// The cells of thin_scatter, one byte each (8 MB for a 4K plot). The owner keeps it
// between reductions: it grows to the largest plot seen and is never cleared per call.
class ScatterGrid {
  public:
    // A grid of `cells` free cells, reusing the buffer.
    void begin(std::size_t cells);
    // Takes the cell; false when an earlier point of this reduction took it.
    bool take(std::size_t cell) {
        if (cells_[cell] == mark_) return false;
        cells_[cell] = mark_;
        return true;
    }
    std::size_t capacity() const { return cells_.size(); }

  private:
    std::vector<std::uint8_t> cells_;
    // The mark of the running reduction; cells holding an older mark are free.
    std::uint8_t mark_ = 0;
};

// The visible stretch with one point beyond each side; every point when it has at most
// 4 x width points, else per pixel column the first, lowest, highest and last points in
// index order. Points whose y is not finite are skipped.
void decimate(bool log_x, std::span<const double> xs, std::span<const double> ys, PlotSpan x_span,
              std::uint32_t width, std::vector<PlotPoint>& out);

// The points of the visible stretch whose y lies within y_span; past 4 x width points
// only the earliest of each of width x height cells.
void thin_scatter(std::span<const double> xs, std::span<const double> ys, PlotSpan x_span, PlotSpan y_span,
                  bool log_x, bool log_y, std::uint32_t width, std::uint32_t height, ScatterGrid& grid,
                  std::vector<PlotPoint>& out);

}  // namespace vorla
