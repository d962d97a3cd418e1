// The Painter's shapes: native commands where the renderer has them, meshes with their
// fringes, dashes, gradients, label placement and our own polygon tessellation.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/polygon_tessellation.hpp"

namespace vorla {
namespace {

using testing::commands_of;

using testing::red;
using testing::blue;

// The painter is built over the list and the flag beside it, so both are declared first and exist
// when it is constructed. A copied Canvas would have a painter still tied to the first one's list.
struct Canvas {
    PaintList list;
    bool keep_painting = false;
    Painter painter;
    explicit Canvas(float scale = 1.0f) : painter(list, scale, keep_painting) {}

    const DrawCommand::Mesh& mesh() const {
        EXPECT_EQ(list.size(), 1u);
        // at() throws on an empty list and std::get on another kind of command, so a wrong
        // recording fails the test rather than reading a bad value.
        return std::get<DrawCommand::Mesh>(list.at(0).value);
    }
};

// The area covered by a mesh's triangles whose three vertices are opaque.
double opaque_area(const DrawCommand::Mesh& mesh) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Fringe triangles have at least one vertex with alpha 0, so this leaves the solid
        // interior.
        if (a.color.a == 0 || b.color.a == 0 || c.color.a == 0) continue;
        // Half the cross product of two edges. The absolute value makes winding irrelevant and
        // keeps overlapping or stray triangles from cancelling out, so they would show as extra
        // area.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

// A disc has a rim vertex and a transparent twin per segment plus one centre, hence 2n + 1
// vertices. A segment takes 3 indices for its wedge and 6 for its fringe quad, hence 9n. With 32
// segments that makes 65 vertices and 288 indices.
TEST(CircleMesh, SegmentsFollowTheRadiusInDevicePixels) {
    struct Case {
        float radius;
        float scale;
        std::size_t segments;
    };
    for (const Case c : {Case{10, 1, 32}, Case{1, 1, 12}, Case{2000, 0.25f, 4096}}) {
        Canvas canvas(c.scale);
        canvas.painter.circle_mesh(0, 0, 0, c.radius, red);
        const auto& mesh = canvas.mesh();
        EXPECT_EQ(mesh.vertices.size(), 2 * c.segments + 1) << c.radius;
        EXPECT_EQ(mesh.indices.size(), 9 * c.segments) << c.radius;
        EXPECT_LE(mesh.vertices.size(), mesh.vertices.capacity());
        // The index storage is sized for a ring's 18 per segment whatever the shape, so a disc
        // fills half of it.
        EXPECT_EQ(mesh.indices.capacity(), 18 * c.segments) << "reserved for a ring";
    }
}

TEST(CircleMesh, DiscRingAndFringes) {
    Canvas disc;
    // A negative hole counts as none, which gives a disc with a centre vertex instead of an inner
    // rim.
    disc.painter.circle_mesh(50, 50, -3, 10, red);
    const auto& full = disc.mesh();
    ASSERT_EQ(full.vertices.size(), 2 * 32 + 1u);
    // Vertices come in pairs of rim and twin starting at angle 0: 50 + 10 = 60, then one pixel
    // further out at 61. The twin keeps the colour and drops just the alpha, so the edge fades
    // without shifting hue. The centre comes last.
    EXPECT_EQ(full.vertices[0], (MeshVertex{red, 60, 50}));
    EXPECT_EQ(full.vertices[1], (MeshVertex{Rgba{1, 0, 0, 0}, 61, 50}));
    EXPECT_EQ(full.vertices.back(), (MeshVertex{red, 50, 50}));

    Canvas ring;
    ring.painter.circle_mesh(0, 0, 25, 10, red);  // hole clamped to the radius
    const auto& zero_width = ring.mesh();
    // A ring has four vertices per segment: outer rim, outer twin, inner rim and inner twin. With
    // both rims at 10 the inner twin lies at 9, and the body and two fringes take three quads, or
    // 18 indices.
    ASSERT_EQ(zero_width.vertices.size(), 4 * 32u);
    EXPECT_EQ(zero_width.vertices[2].x, 10);
    EXPECT_EQ(zero_width.vertices[3], (MeshVertex{Rgba{1, 0, 0, 0}, 9, 0}));
    EXPECT_EQ(zero_width.indices.size(), 18 * 32u);

    // A centre or radius that is not finite, or a radius not above zero, records nothing at all
    // rather than an empty mesh.
    for (const auto& [x, r] : {std::pair{NAN, 10.0f}, {0.0f, 0.0f}, {0.0f, -1.0f},
                               {INFINITY, 5.0f}, {0.0f, INFINITY}}) {
        Canvas none;
        none.painter.circle_mesh(x, 0, 0, r, red);
        EXPECT_TRUE(none.list.empty());
    }

    Canvas unscaled(NAN);
    unscaled.painter.circle_mesh(0, 0, 0, 10, red);
    // At scale 1 this twin would be at 11. Here it falls on the rim, so the mesh keeps its layout
    // while the fringe has no width.
    EXPECT_EQ(unscaled.mesh().vertices[1].x, 10) << "no fringe without a usable scale";
}

// Dash 2 and gap 3 repeat every 5, so dashes start at 0 and 5. The next would start at 10, where
// the line ends, and is left out.
TEST(DashedLine, DashesAreCutAtTheEnd) {
    Canvas canvas;
    canvas.painter.dashed_line(0, 0, 10, 0, 1, red, 2, 3);
    const auto lines = commands_of<DrawCommand::Line>(canvas.list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].start, (Point{0, 0}));
    EXPECT_EQ(lines[0].end, (Point{2, 0}));
    EXPECT_EQ(lines[1].start, (Point{5, 0}));
    EXPECT_EQ(lines[1].end, (Point{7, 0}));

    Canvas short_dash;
    // Too small a dash is raised to 1 and a negative gap to 0, so a length of 4 gives four dashes
    // that meet end to end.
    short_dash.painter.dashed_line(0, 0, 0, 4, 1, red, 0.5f, -2);  // dash 1, gap 0
    const auto dashes = commands_of<DrawCommand::Line>(short_dash.list);
    ASSERT_EQ(dashes.size(), 4u);
    EXPECT_EQ(dashes[3].end, (Point{0, 4}));

    Canvas empty;
    // A line of no length has no direction to step along, and a NaN end gives no length, so
    // neither records anything.
    empty.painter.dashed_line(3, 3, 3, 3, 1, red, 2, 3);
    empty.painter.dashed_line(0, 0, NAN, 0, 1, red, 2, 3);
    EXPECT_TRUE(empty.list.empty());

    Canvas long_line;
    // Dashes of 1 would make ten million commands here; the count is capped at 10000.
    long_line.painter.dashed_line(0, 0, 1e7f, 0, 1, red, 1, 0);
    EXPECT_EQ(long_line.list.size(), 10000u);
}

// Stop positions run from the bottom of the rectangle upwards: 0.3 of 100 lies at y 100 - 30 = 70.
// A single stop also colours both ends, which makes three rows of two vertices and two bands of 6
// indices.
TEST(Gradients, StopsAndAreaFill) {
    Canvas solid;
    const GradientStop one[] = {{0.3f, red}};
    solid.painter.vertical_gradient(Rect{0, 0, 10, 100}, one);
    const auto& bands = solid.mesh();
    ASSERT_EQ(bands.vertices.size(), 6u);
    for (const MeshVertex& v : bands.vertices) EXPECT_EQ(v.color, red);
    EXPECT_EQ(bands.vertices[0].y, 100);
    EXPECT_FLOAT_EQ(bands.vertices[2].y, 70);
    EXPECT_EQ(bands.vertices[4].y, 0);
    EXPECT_EQ(bands.indices.size(), 12u);

    Canvas none;
    none.painter.vertical_gradient(Rect{0, 0, 10, 100}, {});
    none.painter.vertical_gradient(Rect{0, NAN, 10, 100}, one);
    EXPECT_TRUE(none.list.empty());

    Canvas flat;
    // The points have no height above the baseline to scale the colours by, so the curve takes the
    // first colour throughout. Even vertices lie on the curve and odd ones on the baseline.
    const Point on_baseline[] = {{0, 50}, {10, 50}, {20, 50}};
    flat.painter.area_fill(on_baseline, 50, red, blue);
    const auto& area = flat.mesh();
    ASSERT_EQ(area.vertices.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) EXPECT_EQ(area.vertices[i].color, red);
    EXPECT_EQ(area.vertices[1].color, blue);

    Canvas graded;
    // Colour follows the height above the baseline relative to the highest point. The peak is 50
    // up and fully red, and the last point is 25 up, which is half red and half blue.
    const Point peak[] = {{0, 50}, {10, 0}, {20, 25}};
    graded.painter.area_fill(peak, 50, red, blue);
    EXPECT_EQ(graded.mesh().vertices[2].color, red);
    EXPECT_EQ(graded.mesh().vertices[4].color, (Rgba{0.5f, 0, 0.5f, 1}));

    Canvas bad;
    const Point non_finite[] = {{0, 50}, {NAN, 0}};
    bad.painter.area_fill(non_finite, 50, red, blue);
    // A single point spans no area, so it is dropped just like a non-finite point or baseline.
    bad.painter.area_fill(std::span(peak, 1), 50, red, blue);
    bad.painter.area_fill(peak, INFINITY, red, blue);
    EXPECT_TRUE(bad.list.empty());
}

// Polygon corners come first in the mesh and their transparent twins after them in the same order,
// so vertex 4 of the square is the twin of corner 0. Its indices are two triangles for the inside
// and a quad of 6 for each of the four edges.
TEST(PolygonFill, TessellatesWithAFringeOrRecordsNothing) {
    Canvas square;
    const Point corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    square.painter.fill_polygon(corners, red);
    const auto& mesh = square.mesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 6u + 6u * 4u);
    EXPECT_NEAR(opaque_area(mesh), 100, 1e-3);
    // The corner twin lies on the mitre: 1 / cos 45° out along the bisector.
    EXPECT_NEAR(mesh.vertices[4].x, -1, 1e-5);
    EXPECT_NEAR(mesh.vertices[4].y, -1, 1e-5);
    EXPECT_EQ(mesh.vertices[4].color.a, 0);

    Canvas reversed;  // the other winding fringes outwards too
    // Corner 0 is now 0, 10, and its twin belongs at -1, 11. Taking the edge normals without
    // regard to winding would put it inside the square.
    const Point backwards[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    reversed.painter.fill_polygon(backwards, red);
    EXPECT_NEAR(reversed.mesh().vertices[4].x, -1, 1e-5);
    EXPECT_NEAR(reversed.mesh().vertices[4].y, 11, 1e-5);

    Canvas spike;  // the mitre at the tip passes 4 × the fringe: moved along an edge normal
    // The edges at the tip meet at under 6°, so a full mitre would reach about 20 pixels out. The
    // twin stays 1 pixel away instead. With three corners, vertex 4 is the twin of the second one.
    const Point sharp[] = {{0, 0}, {100, 5}, {0, 10}};
    spike.painter.fill_polygon(sharp, red);
    const MeshVertex tip = spike.mesh().vertices[4];
    EXPECT_NEAR(std::hypot(tip.x - 100, tip.y - 5), 1, 1e-4);

    Canvas none;
    const Point two[] = {{0, 0}, {5, 5}};
    // The edges cross at 5, 5, so this is no simple polygon, and its two halves cancel to a signed
    // area of 0.
    const Point bow_tie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const Point non_finite[] = {{0, 0}, {NAN, 0}, {0, 10}};
    none.painter.fill_polygon(two, red);
    none.painter.fill_polygon(bow_tie, red);
    none.painter.fill_polygon(non_finite, red);
    EXPECT_TRUE(none.list.empty());
}

// The L covers 10 × 4 + 4 × 6 = 64. It has an inward corner at 4, 4 and a flat one at 0, 5, which
// must neither stop the tessellation nor add area.
TEST(PolygonTessellation, FillsConcaveAndCollinearPolygons) {
    // An L shape with a flat vertex on its long side, in both windings.
    std::vector<Point> ell = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 5}};
    for (int pass = 0; pass < 2; ++pass) {
        // The two existing entries must survive, and 100 is the base added to each new index. Both
        // are taken off again below to index the local mesh.
        std::vector<std::uint32_t> indices{7, 7};
        ASSERT_TRUE(tessellate_polygon(ell, 100, indices));
        EXPECT_EQ(indices[0], 7u) << "appends";
        DrawCommand::Mesh mesh;
        for (const Point& p : ell) mesh.vertices.push_back(MeshVertex{red, p.x, p.y});
        for (std::size_t i = 2; i < indices.size(); ++i)
            mesh.indices.push_back(indices[i] - 100);
        EXPECT_NEAR(opaque_area(mesh), 64, 1e-4);
        std::reverse(ell.begin(), ell.end());
    }
    std::vector<std::uint32_t> indices;
    const Point line[] = {{0, 0}, {5, 0}, {10, 0}};
    // Points on one line enclose nothing, so the call fails and leaves the output untouched.
    EXPECT_FALSE(tessellate_polygon(line, 0, indices));
    EXPECT_TRUE(indices.empty());
}

// Coordinates are recorded as given even at a scale of 2. A disc becomes a box around its centre,
// 10 - 5 = 5 and 20 - 5 = 15, with corner radii of half its side. Its unused border takes the fill
// colour.
TEST(NativeShapes, RecordedAsTheRendererDrawsThem) {
    Canvas canvas(2);
    EXPECT_EQ(canvas.painter.scale_factor(), 2);
    canvas.painter.circle(10, 20, 5, red);
    canvas.painter.rounded_rect(Rect{0, 0, 4, 4}, red, 2, 1, blue);
    canvas.painter.shadow(Rect{1, 1, 2, 2}, 3, 4, blue);
    canvas.painter.push_clip(Rect{0, 0, 1, 1});
    canvas.painter.pop_clip();
    ASSERT_EQ(canvas.list.size(), 5u);
    const auto& disc = std::get<DrawCommand::Box>(canvas.list[0].value);
    EXPECT_EQ(disc.rect, (Rect{5, 15, 10, 10}));
    EXPECT_EQ(disc.radii, (CornerRadii{5, 5, 5, 5}));
    EXPECT_EQ(disc.border_color, red);
    EXPECT_EQ(disc.border_width, 0);
    EXPECT_EQ(std::get<DrawCommand::Box>(canvas.list[1].value).border_color, blue);
    EXPECT_EQ(std::get<DrawCommand::Shadow>(canvas.list[2].value).radii,
              (CornerRadii{3, 3, 3, 3}));
    EXPECT_EQ(canvas.list[3].tag(), 9u);
    EXPECT_EQ(canvas.list[4].tag(), 10u);
}

// The odd width of 31 makes centring land on a half: 100 - 15.5 = 84.5, which rounds to 85, as y
// 10.5 rounds to 11. The origin is rounded once and glyph offsets are added to it, so the spacing
// between glyphs stays as shaped.
TEST(Labels, AlignedAndRoundedToWholePixels) {
    ShapedLabel label;
    label.width = 31;
    label.glyphs.push_back({0, 0, text::GlyphKey{}});
    label.glyphs.push_back({7, 1, text::GlyphKey{}});
    struct Case {
        std::uint8_t alignment;
        float x;
    };
    for (const Case c : {Case{0, 100}, Case{1, 85}, Case{2, 69}}) {
        Canvas canvas;
        canvas.painter.text(label, 100, 10.5f, c.alignment, red);
        const auto runs = commands_of<DrawCommand::Glyphs>(canvas.list);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].glyphs[0].x, c.x) << int(c.alignment);
        EXPECT_EQ(runs[0].glyphs[0].y, 11);
        EXPECT_EQ(runs[0].glyphs[1].x, c.x + 7);
        EXPECT_EQ(runs[0].color, red);
    }
    Canvas empty;
    // With no glyphs there is nothing to draw, so no empty run is recorded.
    empty.painter.add_label(ShapedLabel{}, 0, 0, red);
    EXPECT_TRUE(empty.list.empty());
}

struct Spinner final : CustomWidget {
    void paint(Painter& painter, const Rect& rect, const PaintContext&) override {
        painter.add_mesh({MeshVertex{red, rect.x, rect.y}, MeshVertex{red, rect.x + 1, rect.y},
                          MeshVertex{red, rect.x, rect.y + 1}},
                         {0, 1, 2});
        painter.request_redraw();
    }
};

TEST(CustomPaint, TheWidgetPaintsThroughAPainterOverTheList) {
    testing::PaintPage page;
    const WidgetId spinner = page.ui.custom(page.root, testing::sized(20, 20), Spinner{});
    page.lay_out();
    // Cleared after layout, so the true value below can come only from the widget's
    // request_redraw() during painting.
    page.ui.frame_flags().keep_painting = false;
    const auto meshes = commands_of<DrawCommand::Mesh>(page.paint(spinner));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(page.ui.frame_flags().keep_painting);
}

}  // namespace
}  // namespace vorla
