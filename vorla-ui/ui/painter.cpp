/*
 * Turns drawing calls into commands appended, in call order, to a paint list that the painter
 * points to but does not own. Plain shapes and clips become one command per call, a dashed line a
 * run of line commands, and a polygon, disc, ring, gradient or area one mesh. A mesh is built in a
 * local value and moved into the list as the last step, so an early return leaves the list as it
 * was. The index loops rely on the exact order in which the vertices were pushed, so the two must
 * change together.
 */
#include "vorla-ui/ui/painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vorla-ui/ui/polygon_tessellation.hpp"

namespace vorla {
namespace {

bool finite(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Keeps the colour channels, so a solid vertex and its faded twin differ in opacity alone.
Rgba transparent(Rgba color) {
    color.a = 0.0f;
    return color;
}

Rgba mix(Rgba from, Rgba to, float t) {
    return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

void push_triangle(std::vector<std::uint32_t>& indices, std::uint32_t a, std::uint32_t b,
                   std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// Two triangles joining the vertex pairs (a0, a1) and (b0, b1) of consecutive strips.
void push_quad(std::vector<std::uint32_t>& indices, std::uint32_t a0, std::uint32_t a1,
               std::uint32_t b0, std::uint32_t b1) {
    push_triangle(indices, a0, a1, b1);
    push_triangle(indices, a0, b1, b0);
}

}  // namespace

// Zero makes fill_polygon leave out its fringe, while circle_mesh still emits the fringe vertices,
// lying exactly on the solid edge.
float Painter::fringe() const {
    return std::isfinite(scale_) && scale_ > 0.0f ? scale_ : 0.0f;
}

void Painter::fill_rect(const Rect& rect, Rgba color) {
    list_->push_back(DrawCommand::FilledRect{rect, color});
}

void Painter::rounded_rect(const Rect& rect, Rgba fill, float radius, float border_width,
                           Rgba border_color) {
    list_->push_back(DrawCommand::Box{BorderSides{true, true, true, true}, rect, fill,
                                      CornerRadii{radius, radius, radius, radius}, border_width,
                                      border_color});
}

void Painter::circle(float x, float y, float radius, Rgba color) {
    list_->push_back(DrawCommand::Box{BorderSides{true, true, true, true},
                                      Rect{x - radius, y - radius, 2 * radius, 2 * radius}, color,
                                      CornerRadii{radius, radius, radius, radius}, 0.0f, color});
}

void Painter::line(float x0, float y0, float x1, float y1, float width, Rgba color) {
    list_->push_back(DrawCommand::Line{color, Point{x0, y0}, Point{x1, y1}, width});
}

void Painter::polyline(std::vector<Point> points, float width, Rgba color) {
    list_->push_back(DrawCommand::Polyline{std::move(points), color, width});
}

void Painter::dashed_line(float x0, float y0, float x1, float y1, float width, Rgba color,
                          float dash, float gap) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero length would divide by zero below; the negated test turns away NaN too.
    if (!(length * length > 0.0f) || !std::isfinite(length)) return;
    dash = std::max(dash, 1.0f);
    gap = std::max(gap, 0.0f);
    const float period = dash + gap;
    // Length 25 with dash 6 and gap 4 gives a period of 10 and a count of 3; the last dash is cut
    // to run from 20 to 25. The cap bounds the commands of a very long line. A NaN dash or gap
    // passes through std::max and is caught here, since converting NaN to an integer is undefined.
    const float quotient = std::ceil(length / period);
    const std::size_t count =
        std::isnan(quotient) ? 0 : std::size_t(std::min(quotient, 10000.0f));
    const float ux = dx / length;
    const float uy = dy / length;
    for (std::size_t i = 0; i < count; ++i) {
        const float from = float(i) * period;
        const float to = std::min(from + dash, length);
        line(x0 + ux * from, y0 + uy * from, x0 + ux * to, y0 + uy * to, width, color);
    }
}

void Painter::fill_polygon(std::span<const Point> points, Rgba color) {
    const std::size_t n = points.size();
    if (n <= 2) return;
    const float f = fringe();
    DrawCommand::Mesh mesh;
    mesh.vertices.reserve(f > 0 ? 2 * n : n);
    mesh.indices.reserve(3 * (n - 2) + (f > 0 ? 6 * n : 0));
    // The indices count from 0, so the solid vertices must come first in the mesh, in the order of
    // the points.
    if (!tessellate_polygon(points, 0, mesh.indices)) return;
    for (const Point& p : points) mesh.vertices.push_back(MeshVertex{color, p.x, p.y});
    if (f > 0) {
        // Twice the signed area; its sign gives the winding and so the outward side. The square
        // (0, 0), (10, 0), (10, 10), (0, 10) gives 200, so side is 1 and its top edge gets the
        // normal (0, -1). Double precision matters because large products can nearly cancel.
        double area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % n];
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        const float side = area > 0 ? 1.0f : -1.0f;
        // The outward unit normal of the edge from a to b.
        const auto normal = [side](const Point& a, const Point& b) {
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (!(len > 0)) return Point{};
            return Point{side * dy / len, -side * dx / len};
        };
        const Rgba faded = transparent(color);
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = points[i];
            const Point n0 = normal(points[(i + n - 1) % n], p);
            const Point n1 = normal(p, points[(i + 1) % n]);
            const float sx = n0.x + n1.x;
            const float sy = n0.y + n1.y;
            const float len = std::sqrt(sx * sx + sy * sy);
            // Fallback where the two normals cancel or the corner is too sharp: step out along the
            // previous edge's normal.
            Point twin{p.x + n0.x * f, p.y + n0.y * f};
            if (len > 0) {
                const Point bisector{sx / len, sy / len};
                // c is the cosine between an edge normal and the bisector, so a step of f / c
                // keeps the fringe f wide along both edges. At a right angle c is about 0.707:
                // with f = 1 the square's corner (0, 0) gets the twin (-1, -1). The limit keeps
                // the step under 4 f, where a sharp corner would grow a spike.
                const float c = n0.x * bisector.x + n0.y * bisector.y;
                if (c > 0.25f) twin = Point{p.x + bisector.x * f / c, p.y + bisector.y * f / c};
            }
            mesh.vertices.push_back(MeshVertex{faded, twin.x, twin.y});
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t j = (i + 1) % std::uint32_t(n);
            push_quad(mesh.indices, i, std::uint32_t(n) + i, j, std::uint32_t(n) + j);
        }
    }
    if (!mesh.indices.empty()) list_->push_back(std::move(mesh));
}

void Painter::circle_mesh(float x, float y, float inner_radius, float radius, Rgba color) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) || !(radius > 0))
        return;
    const float f = fringe();
    const float hole = std::isfinite(inner_radius) ? std::min(radius, std::max(0.0f, inner_radius))
                                                   : 0.0f;
    // Rim segments aim at two logical pixels, with 0.1 as the floor and for an unusable scale. At
    // scale 1, radius 50 gives 314.16 / 2, rounded up to 158 segments; radius 3 gives 10, raised
    // to 12.
    const float step = std::isfinite(scale_) && 2 * scale_ > 0.1f ? 2 * scale_ : 0.1f;
    const double wanted = std::ceil(2 * std::numbers::pi * radius / step);
    const std::uint32_t n = std::uint32_t(std::clamp(wanted, 12.0, 4096.0));
    const bool ring = hole > 0;
    // Vertices per spoke, in this order: solid rim, faded rim and, for a ring, solid hole edge and
    // faded hole edge. A disc has one centre vertex after the spokes instead.
    const std::uint32_t stride = ring ? 4 : 2;

    DrawCommand::Mesh mesh;
    mesh.vertices.reserve(4 * n + 1);
    mesh.indices.reserve(18 * std::size_t(n));
    const Rgba faded = transparent(color);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const float dx = float(std::cos(a));
        const float dy = float(std::sin(a));
        mesh.vertices.push_back(MeshVertex{color, x + radius * dx, y + radius * dy});
        mesh.vertices.push_back(MeshVertex{faded, x + (radius + f) * dx, y + (radius + f) * dy});
        if (ring) {
            // A hole narrower than the fringe fades towards the centre, not past it.
            const float inner = std::max(hole - f, 0.0f);
            mesh.vertices.push_back(MeshVertex{color, x + hole * dx, y + hole * dy});
            mesh.vertices.push_back(MeshVertex{faded, x + inner * dx, y + inner * dy});
        }
    }
    const std::uint32_t centre = n * stride;
    if (!ring) mesh.vertices.push_back(MeshVertex{color, x, y});
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t v = i * stride;
        const std::uint32_t w = ((i + 1) % n) * stride;
        push_quad(mesh.indices, v, v + 1, w, w + 1);
        if (ring) {
            push_quad(mesh.indices, v, v + 2, w, w + 2);
            push_quad(mesh.indices, v + 2, v + 3, w + 2, w + 3);
        } else {
            push_triangle(mesh.indices, v, centre, w);
        }
    }
    list_->push_back(std::move(mesh));
}

void Painter::vertical_gradient(const Rect& rect, std::span<const GradientStop> stops) {
    if (stops.empty() || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
        !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return;
    // The two extra rows carry the first and last colours to the bottom and top edges when the
    // stops do not reach them.
    const std::size_t count = stops.size() + 2;
    DrawCommand::Mesh mesh;
    mesh.vertices.reserve(2 * count);
    mesh.indices.reserve(6 * (count - 1));
    const auto add = [&](float position, Rgba color) {
        // In a rect at y 10 with height 100, position 0.25 lands at 110 - 25 = 85.
        const float y = rect.y + rect.height - position * rect.height;
        mesh.vertices.push_back(MeshVertex{color, rect.x, y});
        mesh.vertices.push_back(MeshVertex{color, rect.x + rect.width, y});
    };
    add(0.0f, stops.front().color);
    // Rows are joined in the order given, without sorting, so the caller passes ascending
    // positions.
    for (const GradientStop& stop : stops) add(std::clamp(stop.position, 0.0f, 1.0f), stop.color);
    add(1.0f, stops.back().color);
    for (std::uint32_t k = 0; k + 1 < count; ++k)
        push_quad(mesh.indices, 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3);
    list_->push_back(std::move(mesh));
}

void Painter::area_fill(std::span<const Point> points, float baseline, Rgba top, Rgba bottom) {
    if (points.size() < 2 || !std::isfinite(baseline)) return;
    if (!std::all_of(points.begin(), points.end(), finite)) return;
    float highest = points.front().y;
    for (const Point& p : points) highest = std::min(highest, p.y);
    const float span = baseline - highest;
    DrawCommand::Mesh mesh;
    mesh.vertices.reserve(2 * points.size());
    mesh.indices.reserve(6 * (points.size() - 1));
    for (const Point& p : points) {
        // With the baseline at 100 and the highest point at 20, a point at 60 gets t = 0.5. Points
        // below the baseline clamp to the bottom colour; when nothing rises above it, t is 1 and
        // the division is skipped.
        const float t = span > 0 ? std::clamp((baseline - p.y) / span, 0.0f, 1.0f) : 1.0f;
        mesh.vertices.push_back(MeshVertex{mix(bottom, top, t), p.x, p.y});
        mesh.vertices.push_back(MeshVertex{bottom, p.x, baseline});
    }
    for (std::uint32_t k = 0; k + 1 < points.size(); ++k)
        push_quad(mesh.indices, 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3);
    list_->push_back(std::move(mesh));
}

void Painter::text(const ShapedLabel& label, float x, float y, std::uint8_t alignment,
                   Rgba color) {
    // Values other than 1 and 2 count as left. Rounding follows the shift, so the origin lands on
    // a whole pixel: x 100 with a centred width of 31 gives 84.5, rounded to 85.
    const float shift = alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f;
    add_label(label, std::round(x - label.width * shift), std::round(y), color);
}

void Painter::shadow(const Rect& rect, float radius, float blur, Rgba color) {
    list_->push_back(
        DrawCommand::Shadow{rect, CornerRadii{radius, radius, radius, radius}, color, blur});
}

// Nothing here counts the depth; the caller matches each push with a pop_clip.
void Painter::push_clip(const Rect& rect) {
    list_->push_back(DrawCommand::PushClip{rect});
}

void Painter::pop_clip() {
    list_->push_back(DrawCommand::PopClip{});
}

void Painter::add_mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    list_->push_back(DrawCommand::Mesh{std::move(vertices), std::move(indices)});
}

void Painter::add_label(const ShapedLabel& label, float x, float y, Rgba color) {
    if (label.glyphs.empty()) return;
    DrawCommand::Glyphs run;
    run.color = color;
    run.glyphs.reserve(label.glyphs.size());
    for (const ShapedLabel::Placed& glyph : label.glyphs)
        run.glyphs.push_back(Glyph{x + glyph.x, y + glyph.y, glyph.key});
    list_->push_back(std::move(run));
}

}  // namespace vorla
