// The input-driven upkeep of a frame: a fling's step at the instant of its last step, its
// end below 50 px/s, and a fling whose widgets went.

#include <gtest/gtest.h>

#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

TEST(InputUpkeep, AFlingStepsOnlyAfterTimePassedAndEndsWhenSlowOrGone) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 300, 300}, 3000);
    w.lay_out();
    w.ui.set_scroll_offset(list, 0, 500);
    w.lay_out();
    std::optional<Fling>& fling = UiInternal::touch_state(w.ui).fling;

    // At the instant of its last step nothing moves; a wake-up asks for the next frame.
    fling = Fling{list, list, {0, 1000}, w.clock};
    UiInternal::input_upkeep(w.ui, w.clock);
    EXPECT_EQ(w.offset(list).y, 500);
    ASSERT_TRUE(fling);
    EXPECT_EQ(fling->velocity, (Point{0, 1000}));
    EXPECT_EQ(w.ui.next_wakeup(), w.clock);

    // 51 px/s falls to about 48.6 in 16 ms: the fling ends.
    fling = Fling{list, list, {0, 51}, w.clock};
    w.at(milliseconds(16));
    w.lay_out();
    EXPECT_FALSE(fling);

    // Its widgets gone, it ends without scrolling anything.
    fling = Fling{list, list, {0, 1000}, w.clock};
    w.ui.remove(list);
    w.at(milliseconds(16));
    w.lay_out();
    EXPECT_FALSE(fling);
}

}  // namespace
}  // namespace vorla::testing
