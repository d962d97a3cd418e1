// Scroll bars: thumb geometry, presses and drags on thumbs and tracks, right-to-left bars,
// and the fading of overlay bars.

#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

TEST(ScrollBars, ThumbGeometry) {
    struct Case {
        float content;
        float offset;
        Rect thumb;
        float travel;
    };
    // Box (0, 0, 200, 100): the track runs from 2 to 98.
    const Case cases[] = {
        {400, 150, {192, 38, 6, 24}, 72},
        {200, 0, {192, 2, 6, 48}, 48},        // content twice the box: half the track
        {200, 100, {192, 50, 6, 48}, 48},
        {100000, 99900, {192, 74, 6, 24}, 72},  // never below the least thumb
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ScrollWindow w;
        const WidgetId list = w.column({0, 0, 200, 100}, c.content);
        w.lay_out();
        w.ui.set_scroll_offset(list, 0, c.offset);
        const std::optional<ScrollbarThumb> thumb = w.ui.scrollbar_thumb(list, axis_y);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->rect, c.thumb);
        EXPECT_FLOAT_EQ(thumb->travel, c.travel);
        EXPECT_FLOAT_EQ(thumb->track_start, 2.0f);
        EXPECT_FALSE(w.ui.scrollbar_thumb(list, axis_x));
    }

    // With both bars each track leaves room for the other; hide_scrollbars shows none.
    ScrollWindow w;
    const WidgetId both = w.container(w.root, {0, 0, 200, 100}, 400, 400, true, true);
    Style hidden;
    hidden.hide_scrollbars = true;
    const WidgetId none = w.container(w.root, {300, 0, 200, 100}, 400, 400, true, true, hidden);
    w.lay_out();
    EXPECT_EQ(w.ui.scrollbar_thumb(both, axis_y)->rect, (Rect{192, 2, 6, 24}));
    EXPECT_EQ(w.ui.scrollbar_thumb(both, axis_x)->rect, (Rect{2, 92, 94, 6}));
    EXPECT_FALSE(w.ui.scrollbar_thumb(none, axis_y));
    EXPECT_FALSE(w.ui.scrollbar_shown(none, axis_x));
}

TEST(ScrollBars, PressesOnTheTrackAndTheThumb) {
    ScrollWindow w;
    const WidgetId list = w.column({0, 0, 200, 100}, 400);
    w.lay_out();

    // Below the thumb: its middle jumps under the pointer, and the drag goes on from there.
    w.move(195, 80);
    EXPECT_FALSE(w.press());
    const ScrollbarThumb thumb = *w.ui.scrollbar_thumb(list, axis_y);
    EXPECT_FLOAT_EQ(thumb.rect.y + thumb.rect.height / 2.0f, 80.0f);
    EXPECT_TRUE(w.ui.scrollbar_thumb_lit(list, axis_y, thumb.rect));
    w.move(195, 62);
    EXPECT_FLOAT_EQ(w.ui.scrollbar_thumb(list, axis_y)->rect.y, 50.0f);
    w.release();
    EXPECT_FALSE(UiInternal::pointer(w.ui).thumb.active());

    // On the thumb: the grab keeps the pointer where it took the thumb, and a running smooth
    // scroll ends.
    w.ui.scroll_to(list, 0, 0);
    w.move(195, 55);
    EXPECT_TRUE(w.ui.thumb_at(195, 55));
    w.press();
    EXPECT_EQ(w.ui.smooth_scroll_count(), 0u);
    EXPECT_FLOAT_EQ(UiInternal::pointer(w.ui).thumb.grab, 5.0f);
    w.move(195, 2);
    EXPECT_EQ(w.offset(list), (Point{0, 0}));
    w.release();

    // Off the strip the press goes to the widgets.
    w.move(150, 50);
    EXPECT_FALSE(w.ui.scrollbar_at(150, 50));
    w.press();
    EXPECT_FALSE(UiInternal::pointer(w.ui).thumb.active());
}

TEST(ScrollBars, RightToLeft) {
    for (const bool keep_right : {false, true}) {
        SCOPED_TRACE(keep_right);
        ScrollWindow w;
        w.ui.set_right_to_left(true);
        Style style;
        style.keep_bars_right = keep_right;
        style.scroll_x = style.scroll_y = true;
        const WidgetId both = w.panel(w.root, placed(0, 0, 200, 100, style));
        w.panel(both, placed(-400, 0, 600, 400));  // reaching out to the left
        w.lay_out();
        const Rect box = *w.ui.rect(both);
        const ScrollbarThumb down = *w.ui.scrollbar_thumb(both, axis_y);
        EXPECT_FLOAT_EQ(down.rect.x, keep_right ? box.x + 192 : box.x + 2);

        // Unscrolled, the horizontal thumb sits at the right end; dragged to the left end it
        // shows the far end of the content.
        ASSERT_TRUE(w.ui.scrollbar_thumb(both, axis_x));
        const ScrollbarThumb across = *w.ui.scrollbar_thumb(both, axis_x);
        EXPECT_FLOAT_EQ(across.rect.x, across.track_start + across.travel);
        EXPECT_FLOAT_EQ(across.track_start, keep_right ? box.x + 2 : box.x + 10);
        w.ui.drag_thumb_to(both, axis_x, across.track_start);
        EXPECT_FLOAT_EQ(w.offset(both).x, 400.0f);
    }
}

TEST(ScrollBars, OverlayBarsFadeAfterActivity) {
    ScrollWindow w;
    // The Ui takes no other theme yet: its own is switched to overlay bars.
    const_cast<Theme&>(w.ui.theme()).metrics.autohide_scrollbars = true;
    const WidgetId list = w.column({0, 0, 200, 100}, 400);
    w.lay_out();
    EXPECT_FLOAT_EQ(w.ui.scrollbar_opacity(list), 0.0f);
    EXPECT_FALSE(w.ui.scrollbar_shown(list, axis_y));

    w.ui.set_scroll_offset(list, 0, 10);
    const Instant active = w.clock;
    w.lay_out();
    (void)w.ui.paint_frame();
    EXPECT_EQ(w.ui.next_wakeup(), active + std::chrono::seconds(1));

    struct Step {
        int ms;
        float opacity;
    };
    for (const Step step : {Step{1000, 1.0f}, Step{1150, 0.5f}, Step{1300, 0.0f}, Step{2000, 0.0f}}) {
        SCOPED_TRACE(step.ms);
        w.clock = active + milliseconds(step.ms);
        w.ui.set_frame_instant(w.clock);
        EXPECT_NEAR(w.ui.scrollbar_opacity(list), step.opacity, 1e-4f);
    }

    // While the bar is painted fading, another frame follows.
    w.clock = active + milliseconds(1150);
    w.ui.set_frame_instant(w.clock);
    w.lay_out();
    (void)w.ui.paint_frame();
    EXPECT_TRUE(w.ui.wants_frame());

    // A smooth scroll or a drag keeps the bars fully there.
    w.clock = active + milliseconds(5000);
    w.ui.set_frame_instant(w.clock);
    w.ui.smooth_scroll_to(list, 0, 200);
    EXPECT_FLOAT_EQ(w.ui.scrollbar_opacity(list), 1.0f);
}

}  // namespace
}  // namespace vorla::testing
