#pragma once
// Clipping of a series' pixel coordinates into shapes the canvas draws safely: polygons for
// filled areas (Sutherland–Hodgman) and runs of a polyline (Liang–Barsky). The painter
// clips against a rectangle well outside the plot, so that far-away or infinite
// coordinates never reach the tessellator; the visible cut is the canvas clip.

#include <span>
#include <vector>

#include "vorla-ui/plot/reduce.hpp"

namespace vorla {

struct ShapePoint {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const ShapePoint&, const ShapePoint&) = default;
};

// Points on or inside the rectangle are inside.
struct ClipRect {
    double x_min = 0.0;
    double y_min = 0.0;
    double x_max = 0.0;
    double y_max = 0.0;
};

// The polygon cut to the rectangle, vertices with a non-finite coordinate dropped first;
// empty when nothing is left. A concave polygon may gain a vertex per boundary crossing.
std::vector<ShapePoint> clip_polygon(std::span<const PlotPoint> vertices, const ClipRect& rect);

// The visible runs of a polyline in input order, each of at least two points; a point
// with a non-finite coordinate splits the line.
std::vector<std::vector<ShapePoint>> clip_polyline(std::span<const PlotPoint> points, const ClipRect& rect);

std::vector<PlotPoint> finite_pairs(std::span<const PlotPoint> points);
std::vector<ShapePoint> shape_segments(std::span<const PlotPoint> points);

}  // namespace vorla
