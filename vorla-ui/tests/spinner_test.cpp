/*
 * Paints the spinner at chosen instants and checks the two polylines it produces: first the track,
 * a full ring, then the turning arc. Time comes from the frame instant set by the test, never from
 * a real clock, so the angles are exact up to rounding. Most tests go through a page with a Ui,
 * while the contrast test calls the widget's paint directly in order to pass its own theme.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/widgets/spinner.hpp"

namespace vorla {
namespace {

using testing::commands_of;
using namespace std::chrono_literals;

constexpr float pi = std::numbers::pi_v<float>;

struct SpinnerPage : testing::PaintPage {
    Instant start = Instant{} + 1h;
    WidgetId spinner;

    explicit SpinnerPage(Style style = {}) {
        // The spinner takes its start from the frame instant at build, so this must come before
        // the widget is added.
        ui.set_frame_instant(start);
        spinner = ui.spinner(root, std::move(style));
        lay_out();
    }
    std::vector<DrawCommand::Polyline> paint_at(std::chrono::milliseconds later) {
        ui.set_frame_instant(start + later);
        // Cleared so that a true value afterwards can only come from this paint.
        ui.frame_flags().keep_painting = false;
        return commands_of<DrawCommand::Polyline>(paint(spinner));
    }
};

// `atan2` answers between -pi and pi; negative angles are moved up by a full turn, so -pi/2
// becomes 3pi/2. The small tolerance keeps a point at angle 0, rounded to just below it, from
// turning into 2pi.
float angle_of(const Point& p, const Point& centre) {
    const float a = std::atan2(p.y - centre.y, p.x - centre.x);
    return a < -1e-4f ? a + 2 * pi : a;
}

TEST(Spinner, StrokeAndRadiusFollowTheSmallerSide) {
    struct Case {
        float side;
        float stroke;
        float radius;
    };
    // The stroke is 0.14 of the side but at least 1.5: 20 gives 2.8, while 8 would give 1.12 and
    // gets 1.5. The radius is half the side less the stroke: 10 - 2.8 = 7.2 and 4 - 1.5 = 2.5.
    for (const Case c : {Case{20, 2.8f, 7.2f}, Case{8, 1.5f, 2.5f}}) {
        SpinnerPage page(testing::sized(c.side, c.side));
        const auto lines = page.paint_at(0ms);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(page.ui.frame_flags().keep_painting) << "it asks for the next frame";
        const Rect rect = *page.ui.rect(page.spinner);
        const Point centre{rect.x + c.side / 2, rect.y + c.side / 2};
        for (const DrawCommand::Polyline& line : lines) {
            EXPECT_FLOAT_EQ(line.width, c.stroke) << "the default theme's track is as wide";
            // 24 segments need 25 points; on the track the last one returns to angle 0.
            ASSERT_EQ(line.points.size(), 25u);
            for (const Point& p : line.points)
                EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), c.radius, 1e-4f);
        }
        EXPECT_EQ(lines[0].color, page.ui.theme().palette.track);
        EXPECT_EQ(lines[1].color, page.ui.theme().palette.accent);
        EXPECT_NEAR(angle_of(lines[0].points.back(), centre), 0, 1e-4f) << "a full ring";
    }
}

TEST(Spinner, TheArcTurnsOnceEvery900Milliseconds) {
    struct Case {
        std::chrono::milliseconds at;
        float start;
    };
    // The angle is the elapsed part of 900 ms times a full turn: 450 ms is half a turn, 900 ms is
    // back at 0, and 1125 ms is 225 ms into the second turn, a quarter.
    for (const Case c : {Case{0ms, 0}, Case{450ms, pi}, Case{900ms, 0}, Case{1125ms, pi / 2}}) {
        SpinnerPage page(testing::sized(20, 20));
        const auto lines = page.paint_at(c.at);
        ASSERT_EQ(lines.size(), 2u);
        const Rect rect = *page.ui.rect(page.spinner);
        const Point centre{rect.x + 10, rect.y + 10};
        EXPECT_NEAR(angle_of(lines[1].points.front(), centre), c.start, 1e-3f) << c.at.count();
        // The arc spans 0.6 pi. Starting at pi it ends at 1.6 pi, which `atan2` alone would report
        // as -0.4 pi.
        EXPECT_NEAR(angle_of(lines[1].points.back(), centre),
                    std::fmod(c.start + 0.6f * pi, 2 * pi), 1e-3f);
    }
}

TEST(Spinner, AContrastThemeThinsTheTrack) {
    Theme theme = Theme::default_theme();
    theme.metrics.contrast_outline_width = 1;
    const Instant now = Instant{} + 1h;
    Spinner spinner(now);
    PaintList list;
    bool keep_painting = false;
    // The painter is given the flag that the spinner's request for another frame ends up in, the
    // part `frame_flags()` plays on a page.
    Painter painter(list, 1.0f, keep_painting);
    spinner.paint(painter, Rect{0, 0, 30, 30}, PaintContext{now, theme, 1.0f, false, false, false, WidgetId::none(), nullptr});
    const auto lines = commands_of<DrawCommand::Polyline>(list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[1].width, 4.2f);
    // The arc keeps its width, 0.14 of 30, and the track drops to a third of it.
    EXPECT_FLOAT_EQ(lines[0].width, 1.4f);
    EXPECT_TRUE(keep_painting);
}

TEST(Spinner, AnAutomaticSizeIsTheTextSizeAndThreeAndEachBuildRestarts) {
    Ui ui{Fonts()};
    const Instant first = Instant{} + 1h;
    WidgetId spinner;
    // Assigns the id on each run, so after a rebuild `spinner` names the widget just built, not
    // the one it replaced.
    auto view = [&](Ui& u) {
        const WidgetId root = u.set_root(testing::column(800, 600));
        spinner = u.spinner(root, Style{});
    };
    ui.set_frame_instant(first);
    ui.rebuild(view);
    (void)ui.layout(800, 600);
    const Rect rect = *ui.rect(spinner);
    // Three more than a text size of 15.
    EXPECT_EQ((std::pair{rect.width, rect.height}), (std::pair{18.0f, 18.0f}));
    EXPECT_EQ(ui.custom_widget<Spinner>(spinner)->start(), first);

    ui.set_frame_instant(first + 5s);
    ui.rebuild(view);
    // The rebuild made a new spinner, which starts at the new frame instant instead of carrying on
    // from the first.
    EXPECT_EQ(ui.custom_widget<Spinner>(spinner)->start(), first + 5s);
}

}  // namespace
}  // namespace vorla
