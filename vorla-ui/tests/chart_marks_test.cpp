/*
 * Checks what a chart widget paints for marks: bands, lines and points, with their labels.
 * MarkPlot adds a mark and its measured label by hand, without a layout, and paint_marks runs one
 * of two passes into a command list that the tests read. Bands are painted before the series and
 * lines and points after them, which the last test checks through paint_plot. Marks and labels are
 * two lists paired by index, so they have to grow and shrink together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "vorla-ui/tests/chart_fixture.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace vorla {
namespace {

using testing::commands_of;

using testing::inf;
using testing::nan;
using testing::red;

// The hand-placed plot: 100 px per x unit, 1 px per y.
struct MarkPlot : testing::HandPlacedPlot {
    // A mark whose label is 40 wide and 10 high.
    void add(std::uint64_t kind, double a, double b = 0.0, std::optional<Rgba> color = red, bool labelled = true) {
        ChartMark mark;
        mark.kind = kind;
        mark.a = a;
        mark.b = b;
        mark.color = color;
        probe.marks().push_back(mark);
        std::optional<LaidOutText> text;
        // Without a label an empty optional is still pushed, to keep the two lists in step. The
        // single placed glyph makes the text produce a Glyphs command, whose x shows where the
        // text starts.
        if (labelled) {
            text.emplace();
            text->width = 40;
            text->line_height = 10;
            text->buffer.width = 40;
            text->buffer.glyphs.push_back(ShapedLabel::Placed{});
        }
        probe.mark_labels().push_back(std::move(text));
    }
    void paint(bool bands) {
        list.clear();
        widget.paint_marks(painter, theme, spans, bands);
    }
    // Labels and point dots are both Box commands; this fill is what tells them apart.
    Rgba label_background() const {
        Rgba c = theme.palette.popover;
        c.a = 0.85f;
        return c;
    }
};

TEST(ChartMarks, BandsFillBetweenClampedValues) {
    struct Case {
        std::uint64_t kind;
        double a, b;
        std::optional<Rect> fill;
    };
    // Values run upward and rows downward, so 80 to 20 fills rows 20 to 80, and the order of the
    // two ends does not matter. An infinite end stops at the plot's edge: -inf to 5 fills columns
    // 0 to 500.
    const Case cases[] = {
        {ChartMark::horizontal_band, 0, inf, Rect{0, 0, 1000, 100}},  // reaches the plot top
        {ChartMark::horizontal_band, 80, 20, Rect{0, 20, 1000, 60}},
        {ChartMark::horizontal_band, 30, 30, std::nullopt},  // equal: nothing, label neither
        {ChartMark::horizontal_band, nan, 30, std::nullopt},
        {ChartMark::horizontal_band, 200, 300, std::nullopt},  // wholly above: clamped to one row
        {ChartMark::vertical_band, 2, 4, Rect{200, 0, 200, 100}},
        {ChartMark::vertical_band, -inf, 5, Rect{0, 0, 500, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + ".." + ::testing::PrintToString(c.b));
        MarkPlot p;
        p.add(c.kind, c.a, c.b);
        p.paint(false);
        EXPECT_TRUE(p.list.empty());  // bands belong to the first pass only
        p.paint(true);
        const auto fills = commands_of<DrawCommand::FilledRect>(p.list);
        const auto boxes = commands_of<DrawCommand::Box>(p.list);
        if (!c.fill) {
            EXPECT_TRUE(p.list.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, *c.fill);
        EXPECT_FLOAT_EQ(fills[0].color.a, 0.14f);
        ASSERT_EQ(boxes.size(), 1u);  // the label, start-aligned 6 px in and 3 px down
        // The box reaches 4 px left of the text and 1 px above it, so text at (6, 3) gives a box
        // at (2, 2). Its size is 40 + 8 by 10 + 2.
        EXPECT_EQ(boxes[0].rect, (Rect{c.fill->x + 2, c.fill->y + 2, 48, 12}));
        EXPECT_EQ(boxes[0].fill, p.label_background());
        EXPECT_EQ(boxes[0].border_width, 0.0f);
    }
}

// Where the label box of a line or point goes (its rect is 4 px wider on each side and 1 px
// taller than the text), and where its text starts.
TEST(ChartMarks, LabelsStayInsideThePlot) {
    struct Case {
        const char* what;
        std::uint64_t kind;
        double a, b;
        Rect box;
        float text_x;
    };
    // The value 95 is row 5, and a box above it would start at 5 - 14 = -9, so it goes 2 px below,
    // at row 7. At x = 9.8 the line is at 980, and a box to its right would end at 982 + 48 =
    // 1030, past the edge at 1000; on the left it spans 930 to 978.
    const Case cases[] = {
        {"line mid-plot: above, end-aligned", ChartMark::horizontal_line, 50, 0, Rect{950, 36, 48, 12}, 954},
        {"line just below the top: below it", ChartMark::horizontal_line, 95, 0, Rect{950, 7, 48, 12}, 954},
        {"vertical line: to its right", ChartMark::vertical_line, 5, 0, Rect{502, 2, 48, 12}, 506},
        {"vertical line near the right edge: to its left", ChartMark::vertical_line, 9.8, 0,
         Rect{930, 2, 48, 12}, 934},
        {"point: above right", ChartMark::point, 5, 50, Rect{503, 35, 48, 12}, 507},
        {"point near the top right: below left", ChartMark::point, 9.8, 95, Rect{929, 8, 48, 12}, 933},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkPlot p;
        p.add(c.kind, c.a, c.b);
        p.paint(true);
        EXPECT_TRUE(p.list.empty());  // lines and points belong to the second pass
        p.paint(false);
        std::vector<DrawCommand::Box> labels;
        for (const auto& box : commands_of<DrawCommand::Box>(p.list))
            if (box.fill == p.label_background()) labels.push_back(box);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].rect, c.box);
        const auto glyphs = commands_of<DrawCommand::Glyphs>(p.list);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].glyphs[0].x, c.text_x);
        EXPECT_EQ(glyphs[0].color, red);
    }
}

TEST(ChartMarks, LinesAreDashedAndPointsAreDots) {
    MarkPlot p;
    p.add(ChartMark::horizontal_line, 25, 0, std::nullopt, false);
    p.add(ChartMark::point, 10.5, 50, std::nullopt, false);  // outside, within the extended plot
    p.paint(false);
    const Rgba muted = p.theme.palette.text_muted;
    const auto lines = commands_of<DrawCommand::Line>(p.list);
    ASSERT_EQ(lines.size(), 100u);  // 1000 px in periods of 6 + 4
    EXPECT_EQ(lines[0].start, (Point{0, 75}));
    EXPECT_EQ(lines[0].end, (Point{6, 75}));
    EXPECT_EQ(lines[0].width, 1.5f);
    EXPECT_EQ(lines[0].color, muted);
    const auto dots = commands_of<DrawCommand::Box>(p.list);
    ASSERT_EQ(dots.size(), 1u);
    // The x of 10.5 is column 1050, and half of the dot's 7 px comes off each coordinate. The dot
    // is emitted although it lies right of the plot.
    EXPECT_EQ(dots[0].rect, (Rect{1046.5f, 46.5f, 7, 7}));
    EXPECT_EQ(dots[0].fill, muted);
    EXPECT_TRUE(commands_of<DrawCommand::Glyphs>(p.list).empty());
}

TEST(ChartMarks, UnplottableMarksAreSkipped) {
    MarkPlot p;
    p.probe.y_axis().scale = AxisScale::Log;
    // A logarithmic span must start above 0. Here it covers two decades, so 1e5 is at 5 / 2 = 2.5
    // plot heights and too far up to draw. Unlike the ends of a band, an infinite line value is
    // skipped and not clamped.
    p.spans.left = {1, 100};
    p.add(ChartMark::horizontal_line, inf);
    p.add(ChartMark::horizontal_line, nan);
    p.add(ChartMark::horizontal_line, 0);  // on a logarithmic axis
    p.add(ChartMark::horizontal_line, 1e5);  // more than a plot height above
    p.add(ChartMark::vertical_line, 30.5);  // more than a plot width to the right
    p.add(ChartMark::vertical_line, -inf);
    p.add(ChartMark::point, 5, -1);
    p.add(ChartMark::point, 5, nan);
    p.add(ChartMark::point, -10.5, 10);
    p.add(7, 5, 10);  // no such kind
    p.add(ChartMark::vertical_line, 5);
    p.probe.mark_labels().pop_back();  // a mark past the labels is not drawn
    p.paint(true);
    EXPECT_TRUE(p.list.empty());
    p.paint(false);
    EXPECT_TRUE(p.list.empty());
    // Takes out the mark that has no label slot. If it stayed, the slot added next would pair with
    // it, and the new mark would be the one left over.
    p.probe.marks().pop_back();
    // The log axis maps in decades: 10 is half way up.
    p.add(ChartMark::horizontal_line, 10, 0, red, false);
    p.paint(false);
    ASSERT_FALSE(p.list.empty());
    EXPECT_EQ(commands_of<DrawCommand::Line>(p.list)[0].start, (Point{0, 50}));
}

TEST(ChartMarks, BandsUnderTheSeriesLinesOverThem) {
    MarkPlot p;
    p.probe.series().push_back(testing::line_series("l", {1, 2}, {10, 20}));
    p.add(ChartMark::horizontal_line, 50, 0, red, false);
    p.add(ChartMark::horizontal_band, 10, 20, red, false);
    const std::vector<std::vector<PlotPoint>> points{{{1, 10}, {2, 20}}};
    p.widget.paint_plot(p.painter, p.theme, false, PlotFrame{p.probe.series(), points, p.spans});
    std::vector<std::size_t> order;
    for (const DrawCommand& command : p.list) {
        // The band's fill has its own alpha, so it is known by its red channel, while the dashes
        // have the exact colour. The codes are 0 for the band, 1 for the series and 2 for the
        // line.
        if (const auto* fill = std::get_if<DrawCommand::FilledRect>(&command.value); fill && fill->color.r == 1)
            order.push_back(0);
        if (std::holds_alternative<DrawCommand::Polyline>(command.value)) order.push_back(1);
        if (const auto* line = std::get_if<DrawCommand::Line>(&command.value); line && line->color == red)
            order.push_back(2);
    }
    // Joins the run of dashes into one entry. A code that came back after another would still show
    // up twice and fail the comparison.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace vorla
