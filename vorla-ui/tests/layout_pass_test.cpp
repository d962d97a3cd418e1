// The layout pass: when it skips the engine, what forces a full pass, the rect walk with its
// scroll containers and per-pass lists, and custom widgets on both paths.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using testing::column;
using testing::sized;

// Counts its measures and layouts and answers a fixed size in logical pixels.
struct Probe : CustomWidget {
    // Pointers to counters owned by the test, because the probe itself is handed over to the Ui.
    // The counters have to stay in place for as long as the Ui may call the probe.
    int* measures;
    int* layouts;
    float* seen_width;

    Probe(int& m, int& l, float& w) : measures(&m), layouts(&l), seen_width(&w) {}
    CustomSize measure(float available_width, std::optional<float>,
                       const MeasureContext&) override {
        ++*measures;
        *seen_width = available_width;
        // The answer ignores the available width, so a change in the resulting rect comes from the
        // scale or the position and never from the probe.
        return CustomSize{30.0f, 20.0f};
    }
    void layout(const Rect&, const LayoutContext&) override { ++*layouts; }
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

// A 800 × 600 window: a padded column holding a 100 × 50 panel and a custom widget.
struct Window {
    // Declared before the Ui that is built from it, and kept as a member so that a test can change
    // the fonts behind the Ui's back.
    Fonts fonts;
    Ui ui{fonts};
    // The probe stores the addresses of these three members, so a Window must not be copied or
    // moved after construction.
    int measures = 0;
    int layouts = 0;
    float seen_width = 0.0f;
    WidgetId root;
    WidgetId panel;
    WidgetId custom;

    // With a padding of 10 the panel lies at 10, 10 and the custom widget below it at y 10 + 50 =
    // 60. Aligning to the start keeps the probe at its own width of 30 instead of stretching it
    // across the column.
    Window() {
        Style root_style = column(800, 600);
        root_style.layout.padding = StyleEdges::all(StyleLength::px(10));
        root_style.layout.align_items = StyleLayout::Align::start;
        root = ui.set_root(root_style);
        panel = ui.panel(root, sized(100, 50));
        custom = ui.custom(root, Style{}, Probe(measures, layouts, seen_width));
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void lay_out(float width = 800, float height = 600) { ASSERT_TRUE(ui.layout(width, height)); }
    const FrameCounters& counters() { return ui.counters(); }
};

TEST(LayoutPass, WithoutARootNothingRuns) {
    Ui ui{Fonts()};
    const Instant past = Instant(std::chrono::seconds(1));
    ui.schedule_wakeup(past);
    // Set after schedule_wakeup, so the flags checked below start from known values whatever that
    // call marked.
    ui.frame_flags() = FrameFlags{false, true, false, false};
    EXPECT_TRUE(ui.layout(800, 600));
    // Not even the upkeep: the passed deadline is still there and nothing was marked.
    EXPECT_THAT(UiInternal::pending_events(ui).wakeups.list(), ElementsAre(past));
    EXPECT_TRUE(ui.frame_flags().needs_layout);
    EXPECT_FALSE(ui.frame_flags().needs_frame);
    // Neither counter moves: a layout without a root counts as neither a full pass nor a skipped
    // one.
    EXPECT_EQ(ui.counters().full_layouts, 0u);
    EXPECT_EQ(ui.counters().skipped_layouts, 0u);
}

TEST(LayoutPass, TheSameSizeTwiceSkipsTheEngine) {
    Window w;
    w.lay_out();
    EXPECT_EQ(w.counters().full_layouts, 1u);
    EXPECT_FALSE(w.ui.frame_flags().needs_layout);
    EXPECT_EQ(w.ui.rect(w.root), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(w.ui.rect(w.panel), (Rect{10, 10, 100, 50}));
    EXPECT_EQ(w.ui.rect(w.custom), (Rect{10, 60, 30, 20}));
    EXPECT_EQ(w.layouts, 1);
    // Kept as a baseline and not compared with a fixed number, since the engine may measure a leaf
    // more than once in a pass.
    const int measured = w.measures;

    // A planted value: the skipped pass shapes no text and has to reset this counter to 0, or the
    // figure of an earlier pass would linger.
    w.ui.counters().texts_shaped_last = 5;
    UiInternal::layout_pass_state(w.ui).rects.entry(w.panel) = Rect{1, 2, 3, 4};  // a pass would undo it
    w.lay_out();
    EXPECT_EQ(w.counters().full_layouts, 1u);
    EXPECT_EQ(w.counters().skipped_layouts, 1u);
    EXPECT_EQ(w.counters().texts_shaped_last, 0u);
    EXPECT_EQ(w.ui.rect(w.panel), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(w.layouts, 2);  // custom widgets lay out their inside on both paths
    EXPECT_EQ(w.measures, measured);
}

TEST(LayoutPass, WhatForcesAFullPass) {
    struct Case {
        std::string what;
        std::function<void(Window&)> change;
        float width = 800;
        // Tells whether the change also throws away what the engine has measured. A full pass
        // alone does not lead to a new measure.
        bool measures_again = false;
    };
    // NaN compares unequal even to itself, so that width can never count as the size of the last
    // pass. The cases that set measures_again are those that make the engine's stored measurements
    // stale.
    const std::vector<Case> cases = {
        {"half a pixel more", [](Window&) {}, 800.5f},
        {"a size that is not a number", [](Window&) {}, std::nanf("")},
        {"a marked frame", [](Window& w) { w.ui.mark_frame(); }},
        {"keep painting", [](Window& w) { w.ui.frame_flags().keep_painting = true; }},
        {"a dirty node", [](Window& w) { w.ui.mark_layout_dirty(w.custom); }, 800, true},
        {"a passed wake-up deadline",
         [](Window& w) { w.ui.schedule_wakeup(std::chrono::steady_clock::now()); }},
        {"a new fonts revision",
         [](Window& w) {
             // The guard gives the lock back when the lambda returns, before the next layout
             // starts.
             const FontSystemGuard guard = w.fonts.lock();
             Fonts::pick_emoji_family(guard.content());
         },
         800, true},
        {"cleared frame caches", [](Window& w) { w.ui.clear_frame_caches(); }, 800, true},
    };
    for (const Case& c : cases) {
        Window w;
        // This first pass is full and counts as 1, so a change that works brings the counter to 2
        // and leaves the skipped count at 0.
        w.lay_out();
        const int measured = w.measures;
        c.change(w);
        w.lay_out(c.width, 600);
        EXPECT_EQ(w.counters().full_layouts, 2u) << c.what;
        EXPECT_EQ(w.counters().skipped_layouts, 0u) << c.what;
        EXPECT_EQ(w.measures > measured, c.measures_again) << c.what;
        // The pass after it skips again, but for what stays set.
        if (c.what != "keep painting" && !std::isnan(c.width)) {
            // Keep painting and the NaN width are left out because their reason for a full pass is
            // still there on the next call.
            w.lay_out(c.width, 600);
            EXPECT_EQ(w.counters().skipped_layouts, 1u) << c.what;
        }
    }
}

// One probe sits directly under the root and the other one level deeper, so clearing only the
// root's direct children would show. Each has its own measure counter for that reason.
TEST(LayoutPass, ClearingTheFrameCachesMeasuresEveryLeafAgain) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(column(800, 600));
    const WidgetId nested = ui.panel(root, column(200, 200));
    int measures[2] = {0, 0};
    int layouts = 0;
    float seen = 0.0f;
    ui.custom(nested, Style{}, Probe(measures[0], layouts, seen));
    ui.custom(root, Style{}, Probe(measures[1], layouts, seen));
    ASSERT_TRUE(ui.layout(800, 600));
    const int before[2] = {measures[0], measures[1]};

    ui.mark_frame();  // a full pass, but the engine keeps what it measured
    ASSERT_TRUE(ui.layout(800, 600));
    EXPECT_EQ(measures[0], before[0]);
    EXPECT_EQ(measures[1], before[1]);

    ui.clear_frame_caches();
    ASSERT_TRUE(ui.layout(800, 600));
    EXPECT_GT(measures[0], before[0]);
    EXPECT_GT(measures[1], before[1]);
    // The first pass, the marked frame and the cleared caches make three; none was skipped.
    EXPECT_EQ(ui.counters().full_layouts, 3u);
}

TEST(LayoutPass, ScaleFactorTwoDoublesEveryRect) {
    auto lay_out = [](float scale) {
        int measures = 0;
        int layouts = 0;
        float seen = 0.0f;
        Ui ui{Fonts()};
        // The scale has to be set before any widget is built, because widgets keep the sizes they
        // were built with.
        ui.set_scale_factor(scale);
        Style root_style = column(400, 300);
        root_style.layout.padding = StyleEdges::all(StyleLength::px(5));
        root_style.layout.border = StyleEdges::all(StyleLength::px(1));
        root_style.layout.align_items = StyleLayout::Align::start;
        const WidgetId root = ui.set_root(root_style);
        const WidgetId box = ui.panel(root, sized(50, 20));
        const WidgetId custom = ui.custom(root, Style{}, Probe(measures, layouts, seen));
        // The window size is given in physical pixels, so it grows with the scale and the logical
        // room stays 400 by 300.
        EXPECT_TRUE(ui.layout(400 * scale, 300 * scale));
        std::vector<Rect> rects;
        for (const WidgetId id : {root, box, custom})
            rects.push_back(*ui.rect(id));
        // The content width is packed into the x of a Rect so that the doubling loop below checks
        // it along with the real rects.
        rects.push_back(Rect{*ui.content_width(root), 0, 0, 0});
        return rects;
    };
    const std::vector<Rect> once = lay_out(1.0f);
    const std::vector<Rect> twice = lay_out(2.0f);
    ASSERT_EQ(once.size(), twice.size());
    // Padding 5 and border 1 put the box at 6, 6. At scale two the loop expects 12, 12, 100, 40.
    EXPECT_EQ(once[1], (Rect{6, 6, 50, 20}));
    EXPECT_EQ(once[2], (Rect{6, 26, 30, 20}));  // the custom widget's own logical size
    EXPECT_EQ(once[3].x, 400.0f - 12.0f);       // content width: less borders and paddings
    for (std::size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(twice[i], (Rect{once[i].x * 2, once[i].y * 2, once[i].width * 2,
                                  once[i].height * 2}))
            << "rect " << i;
}

TEST(LayoutPass, CustomWidgetsMeasureInLogicalPixels) {
    int measures = 0;
    int layouts = 0;
    float seen = 0.0f;
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    Style root_style = column(400, 300);
    root_style.layout.align_items = StyleLayout::Align::start;
    const WidgetId root = ui.set_root(root_style);
    const WidgetId custom = ui.custom(root, Style{}, Probe(measures, layouts, seen));
    ASSERT_TRUE(ui.layout(800, 600));
    EXPECT_GT(measures, 0);
    EXPECT_EQ(seen, 400.0f);  // the column's 800 physical pixels
    // The probe's logical 30 by 20 comes back as 60 by 40 physical pixels.
    EXPECT_EQ(ui.rect(custom), (Rect{0, 0, 60, 40}));
}

// The added panel has no geometry until a full pass has run. It then lies below the other two, at
// y 10 + 50 + 20 = 80.
TEST(LayoutPass, RectsComeAndGoWithFullPasses) {
    Window w;
    w.lay_out();
    const WidgetId later = w.ui.panel(w.root, sized(10, 10));
    EXPECT_EQ(w.ui.rect(later), std::nullopt);
    EXPECT_EQ(w.ui.content_width(later), std::nullopt);
    w.lay_out();
    EXPECT_EQ(w.ui.rect(later), (Rect{10, 80, 10, 10}));
    EXPECT_EQ(w.ui.content_width(later), 10.0f);

    // Removing a widget's slot vacates its geometry at once; a stale handle answers none.
    w.ui.free_node(w.panel);
    // No layout runs between the removal and these reads, so the answers come from the vacated
    // slot and not from a new pass.
    EXPECT_EQ(w.ui.rect(w.panel), std::nullopt);
    EXPECT_EQ(w.ui.content_width(w.panel), std::nullopt);
}

// A 200 × 100 scroll container with a padding of 4 and a column of children.
struct Scroller {
    Ui ui{Fonts()};
    WidgetId root;
    WidgetId box;
    WidgetId content;

    // The direction is set before anything is built. The child is 300 long on the scrolling axis,
    // against a box of 200 across or 100 down, so there is something to scroll either way.
    explicit Scroller(bool rtl = false, bool horizontal = false) {
        ui.set_right_to_left(rtl);
        root = ui.set_root(column(800, 600));
        Style scrolling = sized(200, 100);
        scrolling.layout.padding = StyleEdges::all(StyleLength::px(4));
        scrolling.layout.flex_direction =
            horizontal ? StyleLayout::Direction::row : StyleLayout::Direction::column;
        (horizontal ? scrolling.scroll_x : scrolling.scroll_y) = true;
        box = ui.panel(root, scrolling);
        content = ui.panel(box, horizontal ? sized(300, 50) : sized(150, 300));
    }
    Point& offset() { return UiInternal::scroll_state(ui).offsets.entry(box); }
    // Needs a layout pass first: the lookup result is dereferenced unchecked, and the pass records
    // the content size.
    ContentSize size() { return *UiInternal::scroll_state(ui).content_sizes.find(box); }
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
};

TEST(LayoutPass, ScrollOffsetsAreClampedToTheContentInTheSamePass) {
    Scroller s;
    // Both values are out of reach. The content is 4 + 300 + 4 = 308 high in a box of 100, so y
    // may go up to 208, and the child then lies at 4 - 208.
    s.offset() = Point{30, 500};
    s.lay_out();
    // The reach counts the frame around the content: the padding, and the strip the vertical
    // bar takes beside it (10, of which the padding already gives 4).
    EXPECT_EQ(s.size(), (ContentSize{4 + 150 + 4 + 6, 4 + 300 + 4}));
    // Not scrolling horizontally leaves no x offset; y stops where the content ends.
    EXPECT_EQ(s.offset(), (Point{0, 208}));
    EXPECT_EQ(s.ui.rect(s.content), (Rect{4, 4 - 208, 150, 300}));

    // The shorter content is 158 high, which leaves 58 to scroll. The old offset of 208 must come
    // down to that in the same pass that places the child.
    s.ui.set_height(s.content, 150);
    s.lay_out();
    EXPECT_EQ(s.offset(), (Point{0, 58}));
    EXPECT_EQ(s.ui.rect(s.content)->y, 4 - 58);

    s.offset() = Point{0, -20};
    // The window size has not changed, so the frame is marked to make sure a full pass runs and
    // clamps the offset.
    s.ui.mark_frame();
    s.lay_out();
    EXPECT_EQ(s.offset(), (Point{0, 0}));
}

TEST(LayoutPass, ARefreshingScrollerMovesItsContentDown) {
    Scroller s;
    s.ui.set_scale_factor(1.5f);  // the widgets keep the sizes they were built with
    UiInternal::scroll_state(s.ui).refreshing.push_back(Refreshing{s.box, Instant{}});
    s.lay_out();
    // The padding stays 4, as it was built before the scale was set, while the refresh gap of 64
    // follows the current scale: 4 + 96 = 100.
    EXPECT_EQ(s.ui.rect(s.content)->y, 4 + 64 * 1.5f);
}

TEST(LayoutPass, AHiddenSubtreeKeepsItsOffsetAndJoinsNoList) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(column(800, 600));
    // The three settings below qualify a shown widget for the three per-pass lists checked at the
    // end. The hidden panel carries them too, so its absence from the lists is due to being
    // hidden.
    Style listed = sized(10, 10);
    listed.reveal = 0;
    listed.layout_motion = Motion{};
    listed.background_kind = 5;
    Style scrolling = listed;
    scrolling.scroll_y = true;

    const WidgetId shown = ui.panel(root, listed);
    const WidgetId hidden = ui.panel(root, listed);
    const WidgetId inside = ui.panel(hidden, scrolling);
    ui.panel(inside, listed);
    ui.set_visible(hidden, false);
    // Far beyond what the small content could scroll, so clamping would change it. It must survive
    // so that the subtree can be shown again at its old position.
    UiInternal::scroll_state(ui).offsets.entry(inside) = Point{0, 999};
    ASSERT_TRUE(ui.layout(800, 600));

    const LayoutPassState& pass = UiInternal::layout_pass_state(ui);
    EXPECT_THAT(pass.reveals, ElementsAre(shown));
    EXPECT_THAT(pass.layout_motion_containers, ElementsAre(shown));
    EXPECT_THAT(pass.selection_indicators, ElementsAre(shown));
    EXPECT_EQ(*UiInternal::scroll_state(ui).offsets.find(inside), (Point{0, 999}));
    EXPECT_TRUE(ui.rect(inside));  // laid out all the same
}

TEST(LayoutPass, RightToLeftScrollersShiftTheirChildrenRight) {
    Scroller s(true, true);
    s.offset() = Point{20, 0};
    s.lay_out();
    // The row starts at the right: its 300-pixel child reaches 104 pixels left of the
    // scroller's box, which the content width counts with the left padding.
    const Rect box = *s.ui.rect(s.box);
    const Rect content = *s.ui.rect(s.content);
    // The child's right edge is at 200 - 4 = 196 inside the box, so its left edge starts at 196 -
    // 300 = -104. The offset of 20 moves it right, to -84.
    EXPECT_EQ(content.x, box.x - 104 + 20);
    EXPECT_EQ(s.size().width, 4 + 104 + 200);
    EXPECT_EQ(s.offset(), (Point{20, 0}));

    s.offset() = Point{500, 0};
    s.ui.mark_frame();
    s.lay_out();
    // The content is 308 wide in a box of 200, so the offset stops at 108, which brings the
    // child's left edge to the left padding at 4.
    EXPECT_EQ(s.offset(), (Point{108, 0}));
}

TEST(LayoutPassDeathTest, ALiveWidgetWithoutALayoutNodeStops) {
    Window w;
    // Takes the layout node away while the widget lives on, breaking the rule that each live
    // widget has one. The next pass must stop the program and not carry on with a dangling node.
    UiInternal::layout_tree(w.ui).remove(w.ui.node(w.panel).layout_node);
    EXPECT_DEATH((void)w.ui.layout(800, 600), HasSubstr("the layout tree refused layout"));
}

}  // namespace
}  // namespace vorla
