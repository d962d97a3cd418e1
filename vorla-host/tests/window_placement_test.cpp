/*
 * Pins down how a window opens: which parts of a stored geometry reach the main window's
 * description, how a minimum size acts on the opening size, and which monitor's scale turns a
 * logical position into physical pixels. The larger tests run through tables of cases and name the
 * failing row in the message. No window system is needed, because monitors are plain values.
 */
#include "vorla-host/window_placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorla-host/app_config.hpp"

namespace vorla {
namespace {

TEST(MainWindowDesc, TakesTheGeometrysUsableParts) {
    struct Case {
        const char* name;
        WindowGeometry geometry;
        WindowSize size;
        std::optional<WindowPosition> position;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a side under 32 keeps the configured size, the position still applies",
         {.kind = 1, .position = {40, 50}, .size = {20, 600}}, {1000, 760}, WindowPosition{40, 50}},
        {"size only", {.kind = 0, .position = {40, 50}, .size = {1200, 800}}, {1200, 800}, std::nullopt},
        {"an unfinite position is none", {.kind = 1, .position = {nan, 50}, .size = {1200, 800}}, {1200, 800},
         std::nullopt},
        {"an unfinite size", {.kind = 1, .position = {1, 2}, .size = {INFINITY, 800}}, {1000, 760},
         WindowPosition{1, 2}},
    };
    for (const Case& c : cases) {
        // A fresh config for each case. The test sets no size of its own, so 1000 by 760 in a row
        // means that the stored size was refused and the config's default stood in.
        AppConfig config;
        config.name = "tarvolen";
        config.geometry = c.geometry;
        const WindowDesc desc = main_window_desc(config);
        EXPECT_EQ(desc.size, c.size) << c.name;
        EXPECT_EQ(desc.position, c.position) << c.name;
        EXPECT_EQ(desc.title, "tarvolen");
        EXPECT_TRUE(desc.resizable);
        EXPECT_FALSE(desc.always_on_top);
        EXPECT_FALSE(desc.min_size);
    }
}

TEST(WindowPlacement, RaisesTheSizeToTheMinimum) {
    WindowDesc desc;
    desc.size = {300, 900};
    desc.min_size = WindowSize{400, 200};
    // Each side is raised on its own: 300 grows to 400, while 900 already exceeds 200 and stays.
    EXPECT_EQ(opening_size(desc), (WindowSize{400, 900}));
}

TEST(WindowPlacement, PicksTheMonitorUnderTheTitleBand) {
    // The three scales differ so that the result shows which monitor was picked: x = 100 comes out
    // as 100 on the first and as 150 on the low one.
    const Monitor left{.x = 0, .y = 0, .width = 1920, .height = 1080, .scale = 1.0};
    const Monitor right{.x = 1920, .y = 0, .width = 1920, .height = 1080, .scale = 2.0};
    const Monitor low{.x = 0, .y = 1080, .width = 1920, .height = 1080, .scale = 1.5};
    struct Case {
        const char* name;
        WindowPosition position;
        double width;
        std::vector<Monitor> monitors;
        std::optional<PhysicalPosition> expected;
    };
    // Above the 32-bit maximum of 2147483647. The huge monitor in that row contains the point, so
    // the result is a clamped position and not none.
    const double big = 3.0e9;
    const Case cases[] = {
        {"no monitors: the numbers as they are", {10.4, 20.6}, 800, {}, PhysicalPosition{10, 21}},
        {"inside the right monitor: its scale", {2000, 100}, 800, {left, right}, PhysicalPosition{4000, 200}},
        {"the larger overlap wins", {1900, 100}, 800, {left, right}, PhysicalPosition{3800, 200}},
        {"a tie goes to the later monitor", {1520, 100}, 800, {left, right}, PhysicalPosition{3040, 200}},
        {"only 23 of the band down on the low monitor, 25 up: the top one", {100, 1055}, 800, {left, low},
         PhysicalPosition{100, 1055}},
        {"30 of the band on the low one wins its product", {100, 1062}, 800, {left, low},
         PhysicalPosition{150, 1593}},
        {"less than 48 across qualifies nowhere", {1900, 100}, 100, {left}, std::nullopt},
        {"a narrow window needs only its own width across", {0, 0}, 30, {left}, PhysicalPosition{0, 0}},
        {"above every monitor", {100, -200}, 800, {left, right}, std::nullopt},
        {"clamped to 32 bits", {big, big}, 800, {{.x = 0, .y = 0, .width = 1e10, .height = 1e10, .scale = 1.0}},
         PhysicalPosition{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(physical_position(c.position, c.width, c.monitors), c.expected) << c.name;
}

}  // namespace
}  // namespace vorla
