// Overscroll: the rubber band, pulls and their release with pull-to-refresh, unwinding and
// catching a pull, and the spring-back the frame upkeep ends.

#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/ui/overscroll.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

TEST(Overscroll, RubberBand) {
    EXPECT_NEAR(rubber_band(100, 500), 49.55f, 0.01f);
    EXPECT_NEAR(rubber_band(-100, 500), -49.55f, 0.01f);
    EXPECT_NEAR(rubber_band(1, 500), 0.55f, 0.001f);
    EXPECT_EQ(rubber_band(100, 0), 0.0f);
    EXPECT_NEAR(rubber_band(rubber_band_inverse(30, 200), 200), 30.0f, 1e-3f);
    EXPECT_NEAR(rubber_band(rubber_band_inverse(-30, 200), 200), -30.0f, 1e-3f);
    EXPECT_EQ(rubber_band_inverse(30, 0), 0.0f);
}

struct PullWindow : ScrollWindow {
    WidgetId list;
    explicit PullWindow(bool refresh = true) {
        Style style;
        style.refresh_enabled = refresh;
        list = column({0, 0, 200, 500}, 1000, style);
        lay_out();
    }
    // The finger pulls the list down past its top until the band shows `shown`.
    void pull_down(float shown) { ui.touch_scroll_step(list, 0, -rubber_band_inverse(shown, 500)); }
    Point shift() { return ui.overscroll_offset(list); }
};

TEST(Overscroll, ReleasingAPullMayRefresh) {
    struct Case {
        const char* name;
        float shown;
        bool refreshing_before;
        bool refreshes;
    };
    const Case cases[] = {
        {"at the trigger distance", 64.0f, false, true},
        {"just short of it", 63.9f, false, false},
        {"already refreshing", 100.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PullWindow w;
        if (c.refreshing_before) UiInternal::scroll_state(w.ui).refreshing.push_back({w.list, w.clock});
        w.pull_down(c.shown);
        EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.held);
        const Point held = w.shift();
        w.ui.release_overscroll();
        EXPECT_EQ(w.events_of<UiEvent::Refresh>().size(), c.refreshes ? 1u : 0u);
        // The content goes on from where the finger left it ...
        EXPECT_NEAR(w.shift().y, held.y, 1e-3f);
        // ... and comes to rest 64 lower while refreshing, else at the top.
        w.at(milliseconds(2000));
        w.lay_out();
        const bool refreshing = c.refreshes || c.refreshing_before;
        EXPECT_EQ(w.shift(), (Point{0, refreshing ? 64.0f : 0.0f}));
        EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
    }
}

TEST(Overscroll, ReducedMotionPullsOnlyToRefresh) {
    for (const bool refresh : {true, false}) {
        SCOPED_TRACE(refresh);
        PullWindow w(refresh);
        w.ui.set_reduce_motion(true);
        w.ui.touch_scroll_step(w.list, -50, 0);
        EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
        w.pull_down(80);
        EXPECT_EQ(UiInternal::scroll_state(w.ui).overscroll.held, refresh);
        EXPECT_EQ(w.shift(), (Point{}));
        w.ui.release_overscroll();
        EXPECT_EQ(w.events_of<UiEvent::Refresh>().size(), refresh ? 1u : 0u);
    }
}

TEST(Overscroll, AFingerUnwindsThePullBeforeScrollingAndCatchesARelease) {
    PullWindow w;
    w.ui.touch_scroll_step(w.list, 0, -50);
    EXPECT_EQ(UiInternal::scroll_state(w.ui).overscroll.pull, (Point{0, 50}));
    // Moving back 80: 50 unwind the pull, 30 scroll the list.
    w.ui.touch_scroll_step(w.list, 0, 80);
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
    EXPECT_EQ(w.offset(w.list), (Point{0, 30}));

    // A pull held on one container keeps others from starting one.
    UiInternal::pointer(w.ui).touch_gesture = PointerState::touch_scrolling;
    w.ui.set_scroll_offset(w.list, 0, 0);
    w.pull_down(40);
    const WidgetId other = w.column({300, 0, 200, 500}, 1000);
    w.lay_out();
    w.ui.touch_scroll_step(other, 0, -30);
    EXPECT_EQ(UiInternal::scroll_state(w.ui).overscroll.target, w.list);

    // A finger landing on the spring-back holds the pull where it shows.
    w.ui.release_overscroll();
    w.at(milliseconds(30));
    const Point shown = w.shift();
    w.ui.catch_overscroll();
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.held);
    EXPECT_NEAR(w.shift().y, shown.y, 1e-3f);
}

TEST(Overscroll, TheFrameReleasesAndEndsPulls) {
    PullWindow w;
    // A held pull stays held while a finger scrolls, and goes once none does.
    w.pull_down(30);
    UiInternal::pointer(w.ui).touch_gesture = PointerState::touch_scrolling;
    w.lay_out();
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.held);
    UiInternal::pointer(w.ui).touch_gesture = 0;
    w.lay_out();
    EXPECT_FALSE(UiInternal::scroll_state(w.ui).overscroll.held);

    // Spring-back from 20: 20 at t 0, ended once below 0.5.
    Overscroll& pull = UiInternal::scroll_state(w.ui).overscroll;
    pull = Overscroll{w.list, false, {}, {0, 20}, {}, w.clock};
    EXPECT_FLOAT_EQ(overscroll_release_offset(pull, w.clock).y, 20.0f);
    w.at(milliseconds(200));
    w.lay_out();
    EXPECT_FALSE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
    w.at(milliseconds(300));
    w.lay_out();
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());

    // A bounce from 0 at 3000 px/s outlives its first frame.
    UiInternal::scroll_state(w.ui).overscroll = Overscroll{w.list, false, {}, {}, {0, 3000}, w.clock};
    w.at(milliseconds(16));
    w.lay_out();
    EXPECT_FALSE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
    EXPECT_TRUE(w.ui.wants_frame());

    // The pull and the refreshes of a removed container go with it.
    UiInternal::scroll_state(w.ui).refreshing.push_back({w.list, w.clock});
    w.ui.remove(w.list);
    w.lay_out();
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).overscroll.target.is_none());
    EXPECT_TRUE(UiInternal::scroll_state(w.ui).refreshing.empty());
}

}  // namespace
}  // namespace vorla::testing
