// Scroll bars: thumb geometry, presses and drags on thumbs and tracks, right-to-left bars,
// and the fading of overlay bars.

#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/paint_fixture.hpp"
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
    // 190 of the 400 across show beside the vertical bar's strip.
    const Rect across = w.ui.scrollbar_thumb(both, axis_x)->rect;
    EXPECT_EQ((Rect{across.x, across.y, 0, across.height}), (Rect{2, 92, 0, 6}));
    EXPECT_FLOAT_EQ(across.width, 188.0f * 190.0f / 400.0f);
    EXPECT_FALSE(w.ui.scrollbar_thumb(none, axis_y));
    EXPECT_FALSE(w.ui.scrollbar_shown(none, axis_x));
}

// A shown bar takes a strip of 10 (its 6 and an inset of 2 on both sides) from its
// container's box: the content is laid out in the room left, clipped to it and out of reach of
// the pointer there. Padding on the bar's side is room of that kind unless the content scrolls
// through it; overlay bars and hidden bars take none.
TEST(ScrollBars, AShownBarTakesAStripAndTheContentIsLaidOutBesideIt) {
    const StyleLength fill = StyleLength::percent(100);
    struct Case {
        const char* name;
        bool x, y;
        StyleSize content;
        Rect laid;   // the content's box in the 200 × 100 container at (0, 0)
        Rect shown;  // what the container shows of its content
        bool across, down;
        bool right_to_left = false;
        bool overlay = false;
        bool hidden = false;
        float padding = 0.0f;  // on the right
    };
    const Case cases[] = {
        {"a column too long", false, true, {fill, StyleLength::px(400)}, {0, 0, 190, 400},
         {0, 0, 190, 100}, false, true},
        {"a column that fits", false, true, {fill, StyleLength::px(100)}, {0, 0, 200, 100},
         {0, 0, 200, 100}, false, false},
        {"a row too long", true, false, {StyleLength::px(400), fill}, {0, 0, 400, 90},
         {0, 0, 200, 90}, true, false},
        // The vertical bar's strip leaves less room across than the content takes.
        {"one unit too high, both ways", true, true, {StyleLength::px(200), StyleLength::px(101)},
         {0, 0, 200, 101}, {0, 0, 190, 90}, true, true},
        // ...unless the content narrows with the room.
        {"one unit too high, filling across", true, true, {fill, StyleLength::px(101)},
         {0, 0, 190, 101}, {0, 0, 190, 100}, false, true},
        {"right to left", false, true, {fill, StyleLength::px(400)}, {10, 0, 190, 400},
         {10, 0, 190, 100}, false, true, true},
        {"overlay bars", false, true, {fill, StyleLength::px(400)}, {0, 0, 200, 400},
         {0, 0, 200, 100}, false, false, false, true},
        {"hidden bars", false, true, {fill, StyleLength::px(400)}, {0, 0, 200, 400},
         {0, 0, 200, 100}, false, false, false, false, true},
        {"padding that holds the bar", false, true, {fill, StyleLength::px(400)},
         {0, 0, 188, 400}, {0, 0, 200, 100}, false, true, false, false, false, 12},
        {"padding too thin for it", false, true, {fill, StyleLength::px(400)}, {0, 0, 190, 400},
         {0, 0, 196, 100}, false, true, false, false, false, 6},
        {"padding the rows scroll through", true, true, {StyleLength::px(300), StyleLength::px(400)},
         {0, 0, 300, 400}, {0, 0, 190, 90}, true, true, false, false, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWindow w;
        w.ui.set_right_to_left(c.right_to_left);
        if (c.overlay) {
            Theme theme = w.ui.theme();
            theme.metrics.autohide_scrollbars = true;
            w.ui.set_theme(theme);
        }
        Style style;
        style.scroll_x = c.x;
        style.scroll_y = c.y;
        style.hide_scrollbars = c.hidden;
        style.layout.flex_direction = StyleLayout::Direction::column;
        style.layout.padding.right = StyleLength::px(c.padding);
        const WidgetId box = w.panel(w.root, placed(0, 0, 200, 100, style));
        Style inner;
        inner.layout.size = c.content;
        inner.layout.flex_shrink = 0.0f;
        const WidgetId content = w.panel(box, inner);
        w.lay_out();
        EXPECT_EQ(w.ui.rect(content), c.laid);
        EXPECT_EQ(w.ui.scrollbar_shown(box, axis_x), c.across);
        EXPECT_EQ(w.ui.scrollbar_shown(box, axis_y), c.down);

        const std::vector<DrawCommand::PushClip> clips =
            commands_of<DrawCommand::PushClip>(w.ui.paint_frame());
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].rect, c.shown);
        // In a bar's strip the pointer finds the container, never the content under it.
        if (c.down) {
            EXPECT_EQ(w.ui.hit_test(c.right_to_left ? 5 : 195, 50), box);
        }
        if (c.across) {
            EXPECT_EQ(w.ui.hit_test(100, 95), box);
        }
        EXPECT_EQ(w.ui.hit_test(c.shown.x + 5, 5), content);

        // Settled within the pass: the next frame changes nothing and lays nothing out.
        const std::uint64_t full = w.ui.counters().full_layouts;
        w.lay_out();
        EXPECT_EQ(w.ui.counters().full_layouts, full);
    }
}

// The strips follow the window: a container filling it takes them when a resize leaves its
// content too little room and gives them back when the room comes back, with no rebuild.
TEST(ScrollBars, StripsComeAndGoWithTheWindowsSize) {
    Ui ui{Fonts()};
    Style window;
    window.layout.size = {StyleLength::percent(100), StyleLength::percent(100)};
    window.scroll_x = window.scroll_y = true;
    window.layout.flex_direction = StyleLayout::Direction::column;
    const WidgetId box = ui.set_root(window);
    Style rows;
    rows.layout.flex_direction = StyleLayout::Direction::column;
    rows.layout.min_size.width = StyleLength::px(300);
    rows.layout.flex_shrink = 0.0f;
    const WidgetId list = ui.panel(box, rows);
    Style row;
    row.layout.size.height = StyleLength::px(30);
    row.layout.flex_shrink = 0.0f;
    for (int i = 0; i < 10; ++i) ui.panel(list, row);
    struct Size {
        float width, height;
        Rect list;
        bool across, down;
    };
    for (const Size size : {Size{400, 400, {0, 0, 400, 300}, false, false},
                            Size{400, 250, {0, 0, 390, 300}, false, true},
                            Size{250, 400, {0, 0, 300, 300}, true, false},
                            // Each bar's strip makes the other needed.
                            Size{305, 295, {0, 0, 300, 300}, true, true},
                            Size{400, 400, {0, 0, 400, 300}, false, false}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        ASSERT_TRUE(ui.layout(size.width, size.height));
        EXPECT_EQ(ui.rect(list), size.list);
        EXPECT_EQ(ui.scrollbar_shown(box, axis_x), size.across);
        EXPECT_EQ(ui.scrollbar_shown(box, axis_y), size.down);
        const ScrollExtent down = *ui.scroll_extents(box, axis_y);
        EXPECT_FLOAT_EQ(down.viewport, size.height - (size.across ? 10.0f : 0.0f));
        EXPECT_FLOAT_EQ(down.range(), std::max(0.0f, 300.0f - down.viewport));
    }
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
