/*
 * Follows the timer's clock from elapsed time to the label on screen. One function turns
 * inspection time into a text and a kind, another turns a kind into a palette colour, and
 * update_clock writes the current text and colour into a label that already exists. The page test
 * passes its own instants, so no real time has to elapse.
 */
#include <gtest/gtest.h>

#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;

// Up to 15 s the text is 15 minus the whole seconds gone: 14.5 s has 14 of them and shows 1.
// Exactly 15 s is still unpenalised and shows 0, one nanosecond more gives +2, and 17 s is the
// last listed time before DNF.
TEST(InspectionText, CountsDownThenPenalises) {
    struct Case {
        Duration inspected;
        ClockText shown;
    };
    for (const Case& c : {
             // The first element names its type so that the list's element type can be deduced;
             // the braces after it could not supply it.
             Case{0s, {"15", ClockKind::Inspecting}},
             {1ns, {"15", ClockKind::Inspecting}},
             {999'999'999ns, {"15", ClockKind::Inspecting}},
             {1s, {"14", ClockKind::Inspecting}},
             {14'500ms, {"1", ClockKind::Inspecting}},
             {14'999'999'999ns, {"1", ClockKind::Inspecting}},
             {15s, {"0", ClockKind::Inspecting}},
             {15s + 1ns, {"+2", ClockKind::Penalty}},
             {17s, {"+2", ClockKind::Penalty}},
             {17'001ms, {"DNF", ClockKind::Penalty}},
             {std::chrono::hours(50), {"DNF", ClockKind::Penalty}},
         }) {
        EXPECT_EQ(inspection_text(c.inspected), c.shown) << c.inspected.count();
    }
}

TEST(ClockColor, KindsTakeTheirPaletteRoles) {
    const vorla::Ui ui{vorla::Fonts()};
    const vorla::Palette& palette = ui.theme().palette;
    EXPECT_EQ(clock_color(palette, ClockKind::Plain), palette.text);
    EXPECT_EQ(clock_color(palette, ClockKind::Held), palette.danger);
    EXPECT_EQ(clock_color(palette, ClockKind::Ready), palette.success);
    EXPECT_EQ(clock_color(palette, ClockKind::Inspecting), palette.accent);
    EXPECT_EQ(clock_color(palette, ClockKind::Penalty), palette.warning);
    EXPECT_EQ(clock_color(palette, ClockKind::CubeReady), palette.accent);
}

TEST_F(TimingFixture, UpdateClockChangesOnlyTheLabelsTextAndColour) {
    TimingPage page = open();
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    vorla::Style look;
    look.font_size = 128;
    look.font_family = 1;
    const vorla::WidgetId label = ui.label(root, "0.00", look);
    // Compared at the end, to prove that the updates reuse the label instead of adding widgets.
    const std::uint32_t widgets = ui.live_widgets();

    page.update_clock(ui);  // no clock remembered yet
    EXPECT_EQ(ui.text(label), "0.00");

    // Puts the label where the page remembers its clock, in place of building the whole view.
    TimingPageProbe{page}.clock() = label;
    page.on_space_down(t0);
    page.on_space_up(t0 + 500ms);
    // The solve runs from the release at 500 ms, not from the press, so 3,210 ms later the clock
    // reads 3.21.
    ui.set_frame_instant(t0 + 500ms + 3'210ms);
    // Cleared first, so that a set needs_frame can come only from the update below.
    ui.frame_flags() = {false, false, false, false};
    page.update_clock(ui);
    EXPECT_EQ(ui.text(label), "3.21");
    EXPECT_TRUE(ui.frame_flags().needs_frame);
    const vorla::Style& style = ui.node(label).build.given_style;
    EXPECT_EQ(style.text_color, ui.theme().palette.text);
    // The colour must change without losing the label's font settings.
    EXPECT_EQ(style.font_size, 128);
    EXPECT_EQ(style.font_family, 1);

    // 5 s minus the start at 0.5 s is 4.50.
    page.on_space_down(t0 + 5s);  // stops at 4.50 and stores it
    page.on_space_up(t0 + 5500ms);
    page.on_space_down(t0 + 6s);  // held, not long enough yet
    ui.set_frame_instant(t0 + 6100ms);
    page.update_clock(ui);
    EXPECT_EQ(ui.text(label), "4.50");
    EXPECT_EQ(ui.node(label).build.given_style.text_color, ui.theme().palette.danger);
    EXPECT_EQ(ui.live_widgets(), widgets);

    // The label went with a rebuild: nothing is touched.
    ui.remove(label);
    ui.frame_flags() = {false, false, false, false};
    page.update_clock(ui);
    EXPECT_FALSE(ui.frame_flags().needs_frame);
}

}  // namespace
}  // namespace tarvolen
