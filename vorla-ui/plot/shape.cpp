/*
 * Cuts pixel points to a rectangle in doubles and turns them into floats only for the result. A
 * polygon passes through four half-planes in turn, each working on the vertices the one before it
 * left. A polyline is cut segment by segment, and neighbouring segments that stay connected inside
 * the rectangle are gathered into one run.
 */
#include "vorla-ui/plot/shape.hpp"

#include <cmath>
#include <utility>

namespace vorla {

namespace {

bool is_finite(const PlotPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

ShapePoint to_shape(const PlotPoint& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// One half-plane of the rectangle: the points whose coordinate on `axis` is at least (or
// at most) `bound`.
struct HalfPlane {
    bool y_axis;
    bool keep_above;
    double bound;

    double coordinate(const PlotPoint& p) const { return y_axis ? p.y : p.x; }
    bool inside(const PlotPoint& p) const {
        return keep_above ? coordinate(p) >= bound : coordinate(p) <= bound;
    }
    // Needs one end inside and the other outside, so the two coordinates differ and the divisor is
    // not zero. From (0, 0) to (10, 20) with x bound 4, t is 0.4 and the answer (4, 8). The
    // clipped coordinate is then set to the bound itself, which removes the rounding of the
    // interpolation.
    PlotPoint crossing(const PlotPoint& from, const PlotPoint& to) const {
        const double t = (bound - coordinate(from)) / (coordinate(to) - coordinate(from));
        PlotPoint at{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
        (y_axis ? at.y : at.x) = bound;
        return at;
    }
};

}  // namespace

std::vector<PlotPoint> finite_pairs(std::span<const PlotPoint> points) {
    std::vector<PlotPoint> finite;
    finite.reserve(points.size());
    for (const PlotPoint& p : points)
        if (is_finite(p)) finite.push_back(p);
    return finite;
}

std::vector<ShapePoint> shape_segments(std::span<const PlotPoint> points) {
    std::vector<ShapePoint> out;
    out.reserve(points.size());
    for (const PlotPoint& p : points) out.push_back(to_shape(p));
    return out;
}

std::vector<ShapePoint> clip_polygon(std::span<const PlotPoint> vertices, const ClipRect& rect) {
    std::vector<PlotPoint> current = finite_pairs(vertices);
    std::vector<PlotPoint> next;
    const HalfPlane planes[] = {{false, true, rect.x_min}, {false, false, rect.x_max},
                                {true, true, rect.y_min},  {true, false, rect.y_max}};
    for (const HalfPlane& plane : planes) {
        if (current.empty()) return {};
        // Four more vertices is what one pass adds to a convex shape; a concave one gains a
        // vertex per crossing, so this is room to start with, not a limit.
        next.clear();
        next.reserve(current.size() + 4);
        // Starting from the last vertex includes the closing edge of the polygon.
        const PlotPoint* previous = &current.back();
        for (const PlotPoint& vertex : current) {
            const bool was_inside = plane.inside(*previous);
            const bool is_inside = plane.inside(vertex);
            // The crossing goes in before the vertex, which keeps the outline in order both when
            // it enters and when it leaves.
            if (was_inside != is_inside) next.push_back(plane.crossing(*previous, vertex));
            if (is_inside) next.push_back(vertex);
            previous = &vertex;
        }
        std::swap(current, next);
    }
    return shape_segments(current);
}

std::vector<std::vector<ShapePoint>> clip_polyline(std::span<const PlotPoint> points, const ClipRect& rect) {
    std::vector<std::vector<ShapePoint>> runs;
    std::vector<ShapePoint> run;
    bool ended_inside = false;
    auto finish_run = [&] {
        if (run.size() >= 2) runs.push_back(std::move(run));
        run = {};
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const PlotPoint& a = points[k];
        const PlotPoint& b = points[k + 1];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // Two finite ends can lie so far apart that their difference overflows to infinity, so the
        // differences are tested too.
        bool rejected = !is_finite(a) || !is_finite(b) || !std::isfinite(dx) || !std::isfinite(dy);
        double t0 = 0;
        double t1 = 1;
        // The boundary each end was clipped against: 0 x min, 1 x max, 2 y min, 3 y max.
        int start_bound = -1;
        int end_bound = -1;
        // Each row is a pair (p, q): the point at parameter t is within that boundary when t * p
        // <= q.
        const double tests[4][2] = {
            {-dx, a.x - rect.x_min}, {dx, rect.x_max - a.x}, {-dy, a.y - rect.y_min}, {dy, rect.y_max - a.y}};
        for (int i = 0; i < 4 && !rejected; ++i) {
            const double p = tests[i][0];
            const double q = tests[i][1];
            // The segment runs parallel to this boundary, so it is wholly outside (q < 0) or not
            // limited by it; q == 0 lies on the edge and stays.
            if (p == 0) {
                rejected = q < 0;
                continue;
            }
            // With x from -5 to 15 and a rectangle from 0 to 10, row 0 gives -5 / -20 = 0.25 for
            // t0 and row 1 gives 15 / 20 = 0.75 for t1.
            const double r = q / p;
            if (p < 0 && r > t0) {
                t0 = r;
                start_bound = i;
            } else if (p > 0 && r < t1) {
                t1 = r;
                end_bound = i;
            }
            rejected = t0 > t1;
        }
        if (rejected) {
            finish_run();
            ended_inside = false;
            continue;
        }
        auto point_at = [&](double t, int bound, const PlotPoint& unclipped) {
            // An unclipped end is taken as given, not interpolated, so neighbouring segments share
            // exactly the same point.
            if (bound < 0) return to_shape(unclipped);
            PlotPoint at{a.x + t * dx, a.y + t * dy};
            const double bounds[4] = {rect.x_min, rect.x_max, rect.y_min, rect.y_max};
            (bound < 2 ? at.x : at.y) = bounds[bound];
            return to_shape(at);
        };
        // Otherwise `a` is already the last point of the open run, and adding it again would
        // double it.
        if (start_bound >= 0 || !ended_inside) {
            finish_run();
            run.push_back(point_at(t0, start_bound, a));
        }
        run.push_back(point_at(t1, end_bound, b));
        ended_inside = end_bound < 0;
    }
    finish_run();
    return runs;
}

}  // namespace vorla
