#include "vorla-ui/plot/dot_sieve.hpp"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The renderer fades a disc's edge over at most two pixels (the derivative of the distance
// summed over both axes), centred on the edge: pixels whose centres lie within radius - 1
// are opaque, pixels beyond radius + 1 untouched. Half a pixel more is kept as margin for
// multisampled targets.
constexpr double opaque_inset = 1.0;
constexpr double touch_margin = 1.5;
// A centre's place within its pixel, in quarter pixels on each axis; the stencil of a place
// holds what a dot anywhere in it may touch and what it paints opaque wherever it is in it.
constexpr int subpixel_places = 4;
// Largest grid the sieve builds (a 4K plot needs about half of it); larger plots keep every dot.
constexpr std::int64_t max_sieve_cells = std::int64_t{1} << 24;
// Dots sifted together at most: a pixel's count never exceeds it.
constexpr std::size_t chunk_dots = 65535;

// floor and ceil of values far inside the range of int64, without a call into libm.
std::int64_t sieve_floor(double v) {
    const auto t = std::int64_t(v);
    return t - std::int64_t(double(t) > v);
}
std::int64_t sieve_ceil(double v) {
    const auto t = std::int64_t(v);
    return t + std::int64_t(double(t) < v);
}

// The nearest and the farthest distance from v to the points of [lo, hi].
double nearest_in(double v, double lo, double hi) {
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
}
double farthest_in(double v, double lo, double hi) {
    return std::max(std::fabs(v - lo), std::fabs(v - hi));
}

void widen_span(std::int32_t& first, std::int32_t& last, std::int32_t v) {
    if (first > last) first = v;
    last = v;
}

// Whether cells first..last all hold at least `need`.
bool cells_at_least(const std::uint16_t* cells, std::int64_t first, std::int64_t last,
                    std::uint16_t need) {
    std::uint16_t lowest = need;
    for (std::int64_t column = first; column <= last; ++column)
        lowest = std::min(lowest, cells[column]);
    return lowest >= need;
}

// The pixels of one call: device pixel (x0 + i, y0 + j) is cell j * width + i. The area of
// the centres with a margin beyond the reach of any dot centred inside it.
struct SieveGrid {
    Rect area;
    std::int64_t x0 = 0, y0 = 0, width = 0, height = 0;

    bool inside(Point c) const {
        return c.x >= area.x && c.x < area.x + area.width && c.y >= area.y &&
               c.y < area.y + area.height;
    }
};

// Where a dot's stencil goes: the cell of the pixel whose centre lies at or before its centre
// on both axes, and its place within that pixel.
struct SievePlace {
    std::size_t cell;
    std::size_t place;

    SievePlace(const SieveGrid& px, Point c) {
        const double ux = double(c.x) - 0.5;
        const double uy = double(c.y) - 0.5;
        const std::int64_t bx = sieve_floor(ux);
        const std::int64_t by = sieve_floor(uy);
        const auto kx = std::min<std::int64_t>(std::int64_t((ux - double(bx)) * subpixel_places),
                                               subpixel_places - 1);
        const auto ky = std::min<std::int64_t>(std::int64_t((uy - double(by)) * subpixel_places),
                                               subpixel_places - 1);
        cell = std::size_t((by - px.y0) * px.width + bx - px.x0);
        place = std::size_t(ky * subpixel_places + kx);
    }
};

}  // namespace

void DotSieve::make_stencils(float radius) {
    stencil_rows_.clear();
    stencil_starts_.clear();
    const double opaque = double(radius) - opaque_inset;
    const double reach = double(radius) + 0.5;
    const double touch = double(radius) + touch_margin;
    for (int py = 0; py < subpixel_places; ++py)
        for (int px = 0; px < subpixel_places; ++px) {
            stencil_starts_.push_back(std::uint32_t(stencil_rows_.size()));
            // Offsets d from the pixel are d - f from the centre, f in [lo, hi] on each axis.
            const double ylo = double(py) / subpixel_places, yhi = double(py + 1) / subpixel_places;
            const double xlo = double(px) / subpixel_places, xhi = double(px + 1) / subpixel_places;
            for (auto dy = std::int32_t(sieve_floor(ylo - reach)); dy <= sieve_ceil(yhi + reach);
                 ++dy) {
                const double ny = nearest_in(dy, ylo, yhi);
                const double fy = farthest_in(dy, ylo, yhi);
                if (ny > reach) continue;
                StencilRow row{dy, 1, 0, 1, 0};
                for (auto dx = std::int32_t(sieve_floor(xlo - reach));
                     dx <= sieve_ceil(xhi + reach); ++dx) {
                    const double nx = nearest_in(dx, xlo, xhi);
                    const double fx = farthest_in(dx, xlo, xhi);
                    if (nx <= reach && nx * nx + ny * ny <= touch * touch)
                        widen_span(row.touch_first, row.touch_last, dx);
                    if (opaque > 0.0 && fx * fx + fy * fy <= opaque * opaque)
                        widen_span(row.opaque_first, row.opaque_last, dx);
                }
                if (row.touch_first <= row.touch_last) stencil_rows_.push_back(row);
            }
        }
    stencil_starts_.push_back(std::uint32_t(stencil_rows_.size()));
    stencil_radius_ = radius;
}

std::span<const Point> DotSieve::sift(std::size_t series, float radius, bool opaque,
                                      const Rect& area) {
    if (answers_.size() <= series) answers_.resize(series + 1);
    Answer& answer = answers_[series];
    if (answer.radius == radius && answer.opaque == opaque && answer.area == area &&
        answer.given == dots_)
        return answer.kept;
    answer.given = dots_;
    answer.radius = radius;
    answer.opaque = opaque;
    answer.area = area;
    if (opaque && dots_.size() >= 2 && radius > 0.0f && radius <= 64.0f) sieve(radius, area);
    answer.kept = dots_;
    ++sifts_;
    return answer.kept;
}

void DotSieve::sieve(float radius, const Rect& area) {
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !(area.width > 0.0f) ||
        !(area.height > 0.0f) || !(area.width < 1e6f) || !(area.height < 1e6f) ||
        !(std::fabs(area.x) < 1e9f) || !(std::fabs(area.y) < 1e9f))
        return;
    SieveGrid px;
    px.area = area;
    const std::int64_t margin = sieve_ceil(radius) + 4;
    px.x0 = sieve_floor(area.x) - margin;
    px.y0 = sieve_floor(area.y) - margin;
    px.width = sieve_ceil(double(area.x) + area.width) + margin + 1 - px.x0;
    px.height = sieve_ceil(double(area.y) + area.height) + margin + 1 - px.y0;
    if (px.width * px.height > max_sieve_cells) return;
    const std::size_t cells = std::size_t(px.width * px.height);
    if (grid_.size() < cells) grid_.resize(cells, 0);

    if (!(double(radius) - opaque_inset > 0.0)) return;
    if (stencil_radius_ != radius || stencil_starts_.empty()) make_stencils(radius);
    const std::int64_t width = px.width;
    auto rows_of = [&](const SievePlace& at) {
        return std::span<const StencilRow>(stencil_rows_.data() + stencil_starts_[at.place],
                                           stencil_rows_.data() + stencil_starts_[at.place + 1]);
    };
    auto stamp = [&](const SievePlace& at, int delta) {
        for (const StencilRow& row : rows_of(at)) {
            std::uint16_t* cells =
                grid_.data() + std::ptrdiff_t(at.cell) + std::ptrdiff_t(row.dy) * width;
            for (std::int32_t dx = row.opaque_first; dx <= row.opaque_last; ++dx)
                cells[dx] = std::uint16_t(cells[dx] + delta);
        }
    };
    // Whether every pixel the dot may touch is painted opaque by another kept dot: a count of
    // one outside its own opaque pixels, of two on them.
    auto covered = [&](const SievePlace& at) {
        for (const StencilRow& row : rows_of(at)) {
            const std::uint16_t* cells =
                grid_.data() + std::ptrdiff_t(at.cell) + std::ptrdiff_t(row.dy) * width;
            if (row.opaque_first > row.opaque_last) {
                if (!cells_at_least(cells, row.touch_first, row.touch_last, 1)) return false;
            } else if (!cells_at_least(cells, row.touch_first, row.opaque_first - 1, 1) ||
                       !cells_at_least(cells, row.opaque_first, row.opaque_last, 2) ||
                       !cells_at_least(cells, row.opaque_last + 1, row.touch_last, 1)) {
                return false;
            }
        }
        return true;
    };

    // Dropping a dot keeps every pixel it painted opaque painted by another, so a dot dropped
    // earlier stays covered by the dots kept to the end. The dots go in runs of at most
    // 65,535, each sifted on its own, so that no count overflows.
    std::size_t kept = 0;
    for (std::size_t start = 0; start < dots_.size(); start += chunk_dots) {
        const std::size_t end = std::min(dots_.size(), start + chunk_dots);
        for (std::size_t i = start; i < end; ++i)
            if (px.inside(dots_[i])) stamp(SievePlace(px, dots_[i]), 1);
        const std::size_t first_kept = kept;
        for (std::size_t i = start; i < end; ++i) {
            const Point c = dots_[i];
            if (px.inside(c)) {
                const SievePlace at(px, c);
                if (covered(at)) {
                    stamp(at, -1);
                    continue;
                }
            }
            dots_[kept++] = c;
        }
        for (std::size_t i = first_kept; i < kept; ++i)
            if (px.inside(dots_[i])) stamp(SievePlace(px, dots_[i]), -1);
    }
    dots_.resize(kept);
}

}  // namespace vorla
