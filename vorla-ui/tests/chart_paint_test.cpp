/*
 * Checks the draw commands a chart widget emits for given series, ticks and pointer state. Most
 * tests use Plot, which places the widget by hand, passes the raw points as if they were already
 * reduced and records the commands in a list. At 100 px per x unit and 1 px per y unit, expected
 * positions follow by simple arithmetic. No layout has run there, so ticks, labels and hover state
 * are set through the probe. The last test goes through the Ui, where building and layout must
 * come before painting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vorla-ui/plot/plot_number.hpp"
#include "vorla-ui/tests/chart_fixture.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::ChartPage;
using testing::commands_of;
using testing::line_series;

using testing::nan;

// The hand-placed plot, with no ticks or titles unless a test adds them.
struct Plot : testing::HandPlacedPlot {
    void add(Series s) { probe.series().push_back(std::move(s)); }
    // Paints with every series' own points as its reduced list.
    void paint(bool hovered = false) {
        std::vector<std::vector<PlotPoint>> points;
        for (const Series& s : probe.series()) {
            std::vector<PlotPoint> one;
            // Runs over the x values, so a series needs at least as many y values. Box series
            // carry dummy y values for this.
            for (std::size_t k = 0; k < s.xs->size(); ++k) one.push_back({(*s.xs)[k], (*s.ys)[k]});
            points.push_back(std::move(one));
        }
        list.clear();
        widget.paint_plot(painter, theme, hovered, PlotFrame{probe.series(), points, spans});
    }
    // The commands between the plot clip's start and end.
    template <class Command>
    std::vector<Command> clipped() {
        // Leaves out the grid, the labels and what is painted over the plot. The flag does not
        // count depth, so this suits lists whose clips are not nested.
        std::vector<Command> found;
        bool inside = false;
        for (const DrawCommand& command : list) {
            if (std::holds_alternative<DrawCommand::PushClip>(command.value)) inside = true;
            if (std::holds_alternative<DrawCommand::PopClip>(command.value)) inside = false;
            if (const auto* c = std::get_if<Command>(&command.value); c && inside) found.push_back(*c);
        }
        return found;
    }
};

// A label of fixed size, 8 × 10, makes positions independent of the fonts. Its one glyph is needed
// for a Glyphs command to appear.
TickLabel tick(double value) {
    TickLabel t;
    t.value = value;
    t.label.line_height = 10;
    t.label.width = 8;
    t.label.buffer.width = 8;
    t.label.buffer.glyphs.push_back(ShapedLabel::Placed{});
    return t;
}

Rgba grid_color(const Theme& theme) {
    Rgba c = theme.palette.border;
    c.a *= 0.6f;
    return c;
}

TEST(ChartPaint, TicksHalfAPixelOutsideAreDrawn) {
    Plot p;
    // Row = 100 - value, so 100.5 and -0.5 land half a pixel outside and are kept, while 101 and
    // -1 are a whole pixel outside and are dropped. The x span below is widened to 1000 to give
    // one pixel per unit there too.
    p.probe.y_ticks() = {tick(100.5), tick(101), tick(-0.5), tick(-1), tick(50)};
    p.spans.x = {0, 1000};
    p.probe.x_ticks() = {tick(-0.5), tick(-1), tick(1000.5)};
    p.paint();
    std::vector<float> rows, columns;
    for (const auto& line : commands_of<DrawCommand::Line>(p.list)) {
        if (line.color != grid_color(p.theme)) continue;
        if (line.start.y == line.end.y) rows.push_back(line.start.y);
        else columns.push_back(line.start.x);
    }
    EXPECT_EQ(rows, (std::vector<float>{-0.5f, 100.5f, 50.0f}));
    EXPECT_EQ(columns.size(), 2u);
    // Each drawn tick has its label, end-aligned 6 px left of the plot, centred on its row.
    const auto glyphs = commands_of<DrawCommand::Glyphs>(p.list);
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].glyphs[0].x, std::round(-6.0f - 8.0f));
    // The y labels come before the x labels, so index 2 is the tick at 50. Its text is 10 high and
    // starts at 50 - 5 = 45.
    EXPECT_EQ(glyphs[2].glyphs[0].y, 45.0f);
    EXPECT_EQ(glyphs[0].color, p.theme.palette.text_muted);
}

TEST(ChartPaint, PointsOnTheFarEdgesAreNotDrawn) {
    Plot p;
    // The left and top edges belong to the plot and the right and bottom edges do not. So x = 0
    // and y = 100 (row 0) are drawn, while x = 10 (column 1000) and y = 0 (row 100) are left out.
    p.add(line_series("p", {0, 10, 5, 5, 5}, {50, 50, 100, 0, 50}, SeriesKind::Points));
    p.paint();
    std::vector<std::pair<float, float>> centres;
    for (const auto& box : p.clipped<DrawCommand::Box>())
        centres.emplace_back(box.rect.x + box.rect.width / 2, box.rect.y + box.rect.height / 2);
    EXPECT_EQ(centres, (std::vector<std::pair<float, float>>{{0, 50}, {500, 0}, {500, 50}}));
}

using Centres = std::vector<std::pair<float, float>>;

// Treats each box inside the clip as a dot, so it suits plots that hold just point series. The
// centres come in drawing order.
Centres dot_centres(Plot& p) {
    Centres centres;
    for (const auto& box : p.clipped<DrawCommand::Box>())
        centres.emplace_back(box.rect.x + box.rect.width / 2, box.rect.y + box.rect.height / 2);
    return centres;
}

TEST(ChartPaint, DotsUnderOthersAreNotDrawnButTheReadOutFindsEachPoint) {
    // A slow solve; a block of one dot a pixel (columns 300..319, rows 40..51) with two more on
    // its pixel (310, 45); two dots alone on pixel (700, 50).
    std::vector<double> xs{2}, ys{10};
    for (int column = 0; column < 20; ++column) {
        for (int row = 0; row < 12; ++row) {
            xs.push_back(3.0025 + column * 0.01);
            ys.push_back(100 - (40.25 + row));
        }
        // The two extra points follow the 12 rows of column 10, so they sit at indices 133 and 134
        // and shift the later columns by two. The block's own point on that pixel comes before
        // them, at 126.
        if (column == 10) xs.insert(xs.end(), {3.1027, 3.1029}), ys.insert(ys.end(), {54.7, 54.8});
    }
    xs.insert(xs.end(), {7.002, 7.004});
    ys.insert(ys.end(), {49.9, 50.2});
    Plot p;
    p.add(line_series("p", xs, ys, SeriesKind::Points));
    p.paint();
    const Centres drawn = dot_centres(p);
    // Uses the widget's own mapping and narrows to float, because is_drawn compares centres
    // exactly.
    auto centre = [&](std::size_t k) {
        const auto [px, py] = p.widget.to_screen(p.spans, AxisSide::Left, xs[k], ys[k]);
        return std::pair{float(px), float(py)};
    };
    auto is_drawn = [&](std::size_t k) { return std::ranges::find(drawn, centre(k)) != drawn.end(); };
    const std::size_t n = xs.size();
    // There are 1 + 240 + 2 + 2 = 245 points, so fewer than 183 may be drawn.
    EXPECT_LT(drawn.size(), n * 3 / 4);
    // The slow solve and the two alone stay; of the three on one pixel inside the block, at
    // most one.
    EXPECT_TRUE(is_drawn(0));
    EXPECT_TRUE(is_drawn(n - 2));
    EXPECT_TRUE(is_drawn(n - 1));
    const std::size_t inside = std::size_t(std::ranges::find(xs, 3.1027) - xs.begin());
    const std::size_t beneath = 1 + 10 * 12 + 5;  // column 10, row 5
    EXPECT_LE(int(is_drawn(beneath)) + int(is_drawn(inside)) + int(is_drawn(inside + 1)), 1);

    // The read-out looks at the data, not at the dots drawn (it finds the nearest x).
    p.probe.view() = p.spans;
    // hover_items_at gets just a position, so the view has to hold the spans the dots were painted
    // with. The block's own points are not looked up, since the 12 rows of a column share one x
    // and the nearest x does not single one out.
    for (const std::size_t k : {std::size_t{0}, inside, inside + 1, n - 2, n - 1}) {
        const auto [px, py] = centre(k);
        const std::vector<HoverItem> items = p.widget.hover_items_at(Point{px, py});
        ASSERT_EQ(items.size(), 2u) << k;
        EXPECT_EQ(items[0].text, p.widget.x_readout(xs[k])) << k;
        EXPECT_EQ(items[1].text, "p: " + format_plot_number(ys[k], p.probe.locale())) << k;
    }

    // Translucent dots darken where they overlap: every one is drawn.
    Plot faint;
    // With an alpha of 0.5 a covered dot still adds to the colour, so leaving it out would change
    // the picture.
    Series see_through = line_series("p", xs, ys, SeriesKind::Points);
    see_through.color = Rgba{0, 0, 1, 0.5f};
    faint.add(see_through);
    faint.paint();
    EXPECT_EQ(dot_centres(faint).size(), n);
}

// The opacity the renderer gives a pixel centre under discs of `radius` (an edge fade `fade`
// pixels wide, inside each disc's square), composited over one another.
std::vector<double> coverage(const Centres& dots, float radius, double fade, int width, int height) {
    // Keeps for each pixel the share of the background that still shows, starting at 1. A disc
    // multiplies it by 1 minus its own opacity, so the order of the dots makes no difference.
    std::vector<double> clear(std::size_t(width * height), 1.0);
    for (const auto& [x, y] : dots)
        for (int row = std::max(0, int(y - radius) - 1); row < std::min(height, int(y + radius) + 2); ++row)
            for (int column = std::max(0, int(x - radius) - 1); column < std::min(width, int(x + radius) + 2);
                 ++column) {
                const double dx = column + 0.5 - x;
                const double dy = row + 0.5 - y;
                if (std::fabs(dx) >= radius || std::fabs(dy) >= radius) continue;
                const double d = std::hypot(dx, dy) - radius;
                // d is the distance from the disc's edge, negative inside. With a fade of 2 the
                // opacity is 1 from one pixel inside, 0.5 on the edge and 0.25 half a pixel
                // outside.
                clear[std::size_t(row * width + column)] *= 1.0 - std::clamp(0.5 - d / fade, 0.0, 1.0);
            }
    for (double& c : clear) c = 1.0 - c;
    return clear;
}

TEST(ChartPaint, DotsThatOthersPaintOverAreNotDrawnAndThePictureStays) {
    // A dense block of one dot a pixel (rows 40..55, columns 300..339, a quarter pixel off the
    // pixel grid), a dot beside it and a lone one.
    Centres all;
    std::vector<double> xs, ys;
    for (int column = 0; column < 40; ++column)
        for (int row = 0; row < 16; ++row) {
            xs.push_back(3.0025 + column * 0.01);
            ys.push_back(100 - (40.25 + row));
        }
    xs.push_back(3.5);
    ys.push_back(55);
    xs.push_back(8);
    ys.push_back(20);
    Plot p;
    p.add(line_series("p", xs, ys, SeriesKind::Points));
    p.paint();
    for (std::size_t k = 0; k < xs.size(); ++k) all.emplace_back(float(xs[k] * 100), float(100 - ys[k]));
    const Centres drawn = dot_centres(p);
    // At most 320 of the 642 dots may remain. The last two stay in data order at the end: the one
    // at column 350 is more than 10 px from the block, which ends at 339.25, so discs of radius 3
    // cannot reach it.
    EXPECT_LT(drawn.size(), all.size() / 2);
    EXPECT_EQ(drawn.back(), (std::pair{800.0f, 80.0f}));
    EXPECT_EQ(drawn[drawn.size() - 2], (std::pair{350.0f, 45.0f}));
    // The same opacity everywhere, for the narrowest and the widest fade.
    for (const double fade : {1.0, 2.0}) {
        const std::vector<double> before = coverage(all, 3.0f, fade, 1000, 100);
        const std::vector<double> after = coverage(drawn, 3.0f, fade, 1000, 100);
        // A dot may be missing only where the others already give the same opacity, so even a
        // faint change at the rim of the block fails here.
        for (std::size_t i = 0; i < before.size(); ++i)
            ASSERT_NEAR(before[i], after[i], 1e-9) << "pixel " << i % 1000 << ", " << i / 1000 << " fade " << fade;
    }
}

TEST(ChartPaint, AreasNeedTwoPointsAndFillBothLobesOfACrossing) {
    Plot one;
    one.add(line_series("a", {5}, {50}, SeriesKind::Area));
    one.paint();
    EXPECT_TRUE(one.clipped<DrawCommand::Mesh>().empty());
    EXPECT_TRUE(one.clipped<DrawCommand::Polyline>().empty());

    Plot p;
    // Now a y unit is half a pixel and 0 is row 50. The line runs from row 25 to row 75 and
    // crosses the baseline at x = 5, which splits the area into one mesh above and one below.
    p.spans.left = {-100, 100};
    p.add(line_series("a", {0, 10}, {50, -50}, SeriesKind::Area));
    p.paint();
    const auto meshes = p.clipped<DrawCommand::Mesh>();
    ASSERT_EQ(meshes.size(), 2u);
    auto extent = [](const DrawCommand::Mesh& mesh) {
        float lo = 1e9f, hi = -1e9f;
        for (const MeshVertex& v : mesh.vertices) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        return std::pair{lo, hi};
    };
    // The tolerance leaves room for mesh vertices slightly beyond the exact outline.
    EXPECT_NEAR(extent(meshes[0]).first, 25.0f, 1.5f);  // above the baseline row 50
    EXPECT_NEAR(extent(meshes[0]).second, 50.0f, 1.5f);
    EXPECT_NEAR(extent(meshes[1]).first, 50.0f, 1.5f);  // below it
    EXPECT_NEAR(extent(meshes[1]).second, 75.0f, 1.5f);
    Rgba fill = p.theme.chart[0];
    fill.a *= 0.3f;
    EXPECT_EQ(meshes[0].vertices[0].color, fill);
    ASSERT_EQ(p.clipped<DrawCommand::Polyline>().size(), 1u);  // the line on top
}

TEST(ChartPaint, NonFiniteDataSplitsLinesAndMakesNoShapes) {
    Plot p;
    // The gap at x = 3 leaves two runs of two points, and so two polylines.
    p.add(line_series("l", {1, 2, 3, 4, 5}, {10, 20, nan, 30, 40}));
    p.add(line_series("b", {1, 2}, {nan, 5}, SeriesKind::Bars));
    Series boxes = line_series("x", {1, 2}, {0, 0}, SeriesKind::Boxes);
    // A single non-finite number, here the median, drops the whole box, so one of the two is
    // drawn.
    boxes.boxes = std::make_shared<const std::vector<BoxSummary>>(
        std::vector<BoxSummary>{{1, 2, nan, 4, 5, {}}, {1, 2, 3, 4, 5, {}}});
    p.add(boxes);
    p.paint();
    EXPECT_EQ(p.clipped<DrawCommand::Polyline>().size(), 2u);
    EXPECT_EQ(p.clipped<DrawCommand::FilledRect>().size(), 1u);
    EXPECT_EQ(p.clipped<DrawCommand::Box>().size(), 1u);
}

TEST(ChartPaint, BarsStandSideBySideOrStack) {
    Plot side;
    for (int s = 0; s < 3; ++s) side.add(line_series("b", {1, 2, 3}, {10, 20, 30}, SeriesKind::Bars));
    side.paint();
    const auto bars = side.clipped<DrawCommand::FilledRect>();
    ASSERT_EQ(bars.size(), 9u);
    // The points are 1 apart and a group takes 0.8 of that, so the group at x = 1 spans columns 60
    // to 140. Three series share the 80 px, 26.667 each. The bars come series by series, so index
    // 3 is the second series' first bar.
    EXPECT_NEAR(bars[0].rect.x, 60.0f, 1e-3);
    EXPECT_NEAR(bars[0].rect.x + bars[0].rect.width, 86.667f, 1e-3);
    EXPECT_NEAR(bars[3].rect.x, 86.667f, 1e-3);  // the second series' slot
    EXPECT_EQ(bars[0].rect.y, 90.0f);
    EXPECT_EQ(bars[0].rect.height, 10.0f);

    Plot stacked;
    stacked.probe.stacked() = true;
    stacked.spans.left = {-50, 50};
    // Positive and negative values stack apart from each other: 3 starts on top of the 2, from 2
    // to 5, and -1 hangs below 0 without moving it.
    for (double v : {2.0, -1.0, 3.0}) stacked.add(line_series("s", {5}, {v}, SeriesKind::Bars));
    stacked.paint();
    std::vector<std::pair<float, float>> extents;  // in y units from the row of 0 (50)
    for (const auto& bar : stacked.clipped<DrawCommand::FilledRect>()) {
        EXPECT_NEAR(bar.rect.width, 80.0f, 1e-3);  // one point: 0.8 wide
        extents.emplace_back(50 - (bar.rect.y + bar.rect.height), 50 - bar.rect.y);
    }
    EXPECT_EQ(extents, (std::vector<std::pair<float, float>>{{0, 2}, {-1, 0}, {2, 5}}));
}

TEST(ChartPaint, HistogramGapsAndEmptyBins) {
    Plot p;
    // The x values are bin edges, and a bin takes the y of its left edge. The second bin runs from
    // column 100.3 to 300, and half a pixel off each side gives 100.8 and 198.7 wide.
    p.add(line_series("h", {1, 1.003, 3, 4}, {10, 20, 0, 0}, SeriesKind::HistogramBars));
    p.paint();
    const auto bins = p.clipped<DrawCommand::FilledRect>();
    ASSERT_EQ(bins.size(), 2u);  // the empty bin draws nothing
    EXPECT_NEAR(bins[0].rect.x, 100.0f, 1e-3);  // 0.3 px wide: no gaps
    EXPECT_NEAR(bins[0].rect.width, 0.3f, 1e-3);
    EXPECT_NEAR(bins[1].rect.x, 100.8f, 1e-3);  // 199.7 px wide: 0.5 px gaps
    EXPECT_NEAR(bins[1].rect.width, 198.7f, 1e-3);
    EXPECT_EQ(bins[1].color, p.theme.chart[0]);
}

TEST(ChartPaint, ABoxWithoutAnUpperWhisker) {
    Plot p;
    Series s = line_series("x", {5}, {0}, SeriesKind::Boxes);
    // The upper whisker value equals the top of the box, 40, so there is no whisker or cap above
    // it. The box from 20 to 40 covers rows 60 to 80. Of the outliers, 70 is drawn at row 30,
    // while 200 would be at row -100.
    s.boxes = std::make_shared<const std::vector<BoxSummary>>(std::vector<BoxSummary>{{10, 20, 30, 40, 40, {70, 200}}});
    p.add(s);
    p.paint();
    const auto lines = p.clipped<DrawCommand::Line>();
    ASSERT_EQ(lines.size(), 3u);  // lower whisker and cap, median
    EXPECT_EQ(lines[0].start.y, 80.0f);
    EXPECT_EQ(lines[0].end.y, 90.0f);
    EXPECT_EQ(lines[2].start.y, 70.0f);
    EXPECT_NEAR(lines[2].end.x - lines[2].start.x, 60.0f, 1e-3);  // 0.6 wide
    const auto boxes = p.clipped<DrawCommand::Box>();
    ASSERT_EQ(boxes.size(), 2u);  // the box and the outlier inside the plot
    EXPECT_EQ(boxes[0].rect, (Rect{470, 60, 60, 20}));
    EXPECT_EQ(boxes[1].rect.y + boxes[1].rect.height / 2, 30.0f);
}

TEST(ChartPaint, RightAxisLabelsTakeTheColourOfTheirOnlySeries) {
    struct Case {
        int left_series;
        bool left_takes_colour;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        Plot p;
        p.probe.has_right_axis() = true;
        // The series have no points: the label colour depends on how many series an axis has, not
        // on their data.
        for (int i = 0; i < c.left_series; ++i) p.add(line_series("l", {}, {}));
        Series right = line_series("r", {}, {});
        right.side = AxisSide::Right;
        right.color = Rgba{0, 1, 0, 1};
        p.add(right);
        p.probe.y_ticks() = {tick(50)};
        p.probe.right_ticks() = {tick(50)};
        p.paint();
        const auto glyphs = commands_of<DrawCommand::Glyphs>(p.list);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[0].color, c.left_takes_colour ? p.theme.chart[0] : p.theme.palette.text_muted);
        EXPECT_EQ(glyphs[1].color, (Rgba{0, 1, 0, 1}));
    }
}

TEST(ChartPaint, TheReadOutFlipsButStaysInsideTheTop) {
    struct Case {
        float hx, hy;
        Rect box;
    };
    const Rect bounds{0, 0, 200, 100};
    // Lines 30 and 40 wide, 10 high each: the box is 52 × 32.
    const std::vector<Case> cases = {
        {10, 10, {22, 22, 52, 32}},
        {190, 10, {126, 22, 52, 32}},
        {10, 90, {22, 68, 52, 32}},
    };
    for (const Case& c : cases) {
        PaintList list;
        bool keep = false;
        Painter painter(list, 1.0f, keep);
        std::vector<HoverLabel> lines(2);
        lines[0].label.width = 30;
        lines[1].label.width = 40;
        lines[0].label.line_height = lines[1].label.line_height = 10;
        // The box starts 12 px right of and below the pointer. At 190 it would end at 190 + 12 +
        // 52 = 254, past 200, so it flips to 190 - 12 - 52 = 126. Downward it does not flip: at 90
        // it would end at 134, so it is moved up to 100 - 32 = 68.
        paint_hover_readout(painter, Theme::default_theme(), lines, c.hx, c.hy, bounds);
        ASSERT_EQ(commands_of<DrawCommand::Box>(list).size(), 1u);
        EXPECT_EQ(commands_of<DrawCommand::Box>(list)[0].rect, c.box);
        EXPECT_EQ(commands_of<DrawCommand::Shadow>(list)[0].rect, c.box);
    }
    PaintList list;
    bool keep = false;
    Painter painter(list, 1.0f, keep);
    std::vector<HoverLabel> tall(1);
    // The box is 212 high and cannot fit into 100. Lining it up with the bottom would put its top
    // at -112, so the top edge takes precedence.
    tall[0].label.line_height = 200;
    paint_hover_readout(painter, Theme::default_theme(), tall, 10, 50, bounds);
    EXPECT_EQ(commands_of<DrawCommand::Box>(list)[0].rect.y, 0.0f);
}

TEST(ChartPaint, FurnitureClipSeriesZoomBoxCrosshairInOrder) {
    Plot p;
    p.add(line_series("l", {1, 2}, {10, 20}));
    p.probe.x_ticks() = {tick(5)};
    // The drag runs up and to the left, so the corners must be sorted to give a box of positive
    // size.
    p.probe.drag().value = ChartDrag::ZoomBox{Point{30, 40}, Point{10, 20}};
    p.paint();
    std::vector<std::size_t> kinds;
    for (const DrawCommand& command : p.list) kinds.push_back(command.value.index());
    // The argument serves just to name the command type. The result is the list's size when there
    // is no such command, and the list is read anew on each call, so it also works after
    // repainting.
    auto first = [&](auto tag) {
        using T = decltype(tag);
        return std::size_t(std::ranges::find_if(p.list, [](const DrawCommand& c) {
                               return std::holds_alternative<T>(c.value);
                           }) - p.list.begin());
    };
    const std::size_t clip = first(DrawCommand::PushClip{});
    const std::size_t line = first(DrawCommand::Polyline{});
    const std::size_t unclip = first(DrawCommand::PopClip{});
    const std::size_t zoom = first(DrawCommand::Box{});
    EXPECT_LT(first(DrawCommand::Glyphs{}), clip);
    EXPECT_LT(clip, line);
    EXPECT_LT(line, unclip);
    EXPECT_LT(unclip, zoom);
    const auto box = std::get<DrawCommand::Box>(p.list[zoom].value);
    EXPECT_EQ(box.rect, (Rect{10, 20, 20, 20}));
    EXPECT_EQ(box.fill.a, 0.15f);
    EXPECT_EQ(std::get<DrawCommand::PushClip>(p.list[clip].value).rect, p.probe.plot_rect());

    // At rest, hovered inside the plot: the crosshair and the read-out come last.
    p.probe.drag().value = ChartDrag::Idle{};
    p.probe.hover_point() = Point{500, 50};
    // The shadow comes from the read-out alone, so its presence shows whether the read-out was
    // painted. A hover point is not enough: the widget must also be hovered.
    p.probe.hover_labels().resize(1);
    p.probe.hover_labels()[0].label.line_height = 10;
    p.paint(false);
    EXPECT_TRUE(commands_of<DrawCommand::Shadow>(p.list).empty());
    p.paint(true);
    ASSERT_EQ(commands_of<DrawCommand::Shadow>(p.list).size(), 1u);
    const auto crosshair = commands_of<DrawCommand::Line>(p.list).back();
    EXPECT_EQ(crosshair.start, (Point{500, 0}));
    EXPECT_EQ(crosshair.end, (Point{500, 100}));
    EXPECT_GT(first(DrawCommand::Shadow{}), first(DrawCommand::PopClip{}));
    p.probe.hover_point() = Point{500, 100};  // on the plot's bottom edge: outside
    p.paint(true);
    EXPECT_TRUE(commands_of<DrawCommand::Shadow>(p.list).empty());
}

TEST(ChartPaint, LogAxesMapInDecades) {
    Plot p;
    p.probe.x_axis().scale = AxisScale::Log;
    p.probe.right_axis().scale = AxisScale::Log;
    const ChartSpans spans{{1, 1000}, {0, 100}, {1, 100}};
    // Column: 10 is one of three decades, so a third of 1000. Row: the right axis covers two
    // decades, so 10 is half way. The left axis stays linear, and 25 is at row 75.
    const auto [px, py] = p.widget.to_screen(spans, AxisSide::Right, 10, 10);
    EXPECT_NEAR(px, 1000.0 / 3, 1e-9);
    EXPECT_NEAR(py, 50.0, 1e-9);
    EXPECT_NEAR(p.widget.to_screen(spans, AxisSide::Left, 0, 25).second, 75.0, 1e-9);  // 0 is far left
    EXPECT_LT(p.widget.to_screen(spans, AxisSide::Left, 0, 25).first, -1e5);
}

// Through the Ui: a built and laid-out chart paints its own stored results.
TEST(ChartPaint, TheUiPaintsALaidOutChart) {
    testing::ChartPage page;
    Chart chart;
    chart.x_axis.title = "solve";
    chart.style.layout.size = StyleSize{StyleLength::percent(100), StyleLength::percent(100)};
    chart = std::move(chart).with_series(line_series("single", {1, 2, 3, 4}, {12, 11, 13, 10}));
    const ChartIds ids = page.build(chart);
    ASSERT_TRUE(page.ui.layout(800, 600));
    PaintList list;
    // The plot rectangle, ticks and reduced points used here were stored by the layout call above.
    UiInternal::paint_custom_content(page.ui, ids.chart, *page.ui.rect(ids.chart), list);
    EXPECT_EQ(commands_of<DrawCommand::Polyline>(list).size(), 1u);
    EXPECT_GE(commands_of<DrawCommand::Glyphs>(list).size(), 4u);  // ticks and the title
    EXPECT_EQ(commands_of<DrawCommand::PushClip>(list).size(), 1u);
}

}  // namespace
}  // namespace vorla
