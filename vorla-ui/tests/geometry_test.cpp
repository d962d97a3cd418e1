// Geometry and scroll queries: clipping, painted bounds and the ordered-children index,
// visible children, offsets, overscroll and the clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using testing::column;
using testing::sized;

// Looks in the stored table, unlike Ui::painted_bounds, which still answers, with unstable, for a
// widget that has no entry there.
bool has_bounds(Ui& ui, WidgetId id) {
    return UiInternal::layout_pass_state(ui).painted_bounds.contains(id);
}

// Null when the container has no index of ordered children.
const ChildRanges::Entry* ordered(Ui& ui, WidgetId id) {
    return UiInternal::layout_pass_state(ui).child_ranges.find(id);
}

TEST(Geometry, IntersectClipNeverGivesANegativeSize) {
    struct Case {
        Rect clip, rect, expected;
    };
    // The origin is the larger of the two on each axis, and the size runs to the nearer far edge.
    // In the first case that is 100 - 50 = 50 wide and 100 - 60 = 40 high; a negative difference
    // becomes zero.
    const std::vector<Case> cases = {
        {{0, 0, 100, 100}, {50, 60, 100, 100}, {50, 60, 50, 40}},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {{0, 0, 10, 10}, {20, 0, 10, 10}, {20, 0, 0, 10}},   // beside: zero width
        {{0, 0, 10, 10}, {0, 30, 10, 10}, {0, 30, 10, 0}},   // below: zero height
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intersect_clip(c.clip, c.rect), c.expected);
        // Swapping the arguments must change nothing.
        EXPECT_EQ(intersect_clip(c.rect, c.clip), c.expected);
    }
}

TEST(Geometry, TheClockIsTheFrameInstantWhenOneIsSet) {
    Ui ui{Fonts()};
    const Instant a = ui.now();
    Instant b = ui.now();
    // Two readings may fall in the same clock tick, so it is read again, up to 1000 times, until
    // it moves.
    for (int i = 0; b == a && i < 1000; ++i)
        b = ui.now();
    EXPECT_GT(b, a);

    const Instant fixed = Instant(std::chrono::seconds(7));
    ui.set_frame_instant(fixed);
    EXPECT_EQ(ui.now(), fixed);
    EXPECT_EQ(ui.now(), fixed);
    // Clearing the instant brings the running clock back, which has gone on past b in the
    // meantime.
    ui.set_frame_instant(std::nullopt);
    EXPECT_GT(ui.now(), b);
}

// 100 rows of 20 pixels in a 300 × 200 vertical scroller.
struct Rows {
    // Declared first because root's initialiser already uses it; members are built in the order of
    // declaration.
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(column(800, 600));
    WidgetId scroller;
    std::vector<WidgetId> rows;

    Rows() {
        Style scrolling = column(300, 200);
        scrolling.scroll_y = true;
        scroller = ui.panel(root, scrolling);
        for (int i = 0; i < 100; ++i)
            rows.push_back(ui.panel(scroller, sized(300, 20)));
        // EXPECT and not ASSERT, as ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(ui.layout(800, 600));
    }
};

TEST(Geometry, RowsInAScrollerYieldTheRunThatMeetsTheViewport) {
    Rows r;
    const ChildRanges::Entry* entry = ordered(r.ui, r.scroller);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->vertical);
    // Painted bounds reach the focus outline, 4 pixels around each row.
    EXPECT_EQ(*UiInternal::layout_pass_state(r.ui).painted_bounds.find(r.rows[9]), (Rect{-4, 176, 308, 28}));

    // Row 9's bounds end on the viewport's top edge, row 19's start on its bottom edge.
    const Rect viewport{0, 204, 300, 172};
    // Row i's bounds run from 20i - 4 to 20i + 24, and the viewport from 204 to 376. Row 9 ends at
    // 204 and is left out, while row 19 starts at 376 and is kept: touching counts at the bottom
    // edge but not at the top.
    const std::vector<WidgetId> expected(r.rows.begin() + 10, r.rows.begin() + 20);
    EXPECT_THAT(r.ui.visible_children(r.scroller, viewport), ElementsAreArray(expected));
    // The last row's bounds end at 2004, far above this viewport.
    EXPECT_TRUE(r.ui.visible_children(r.scroller, Rect{0, 3000, 300, 10}).empty());
    // The viewport ends at -4, exactly where row 0's bounds start, so that row alone is kept.
    EXPECT_EQ(r.ui.visible_children(r.scroller, Rect{0, -50, 300, 46}).size(), 1u);
    // Without an entry every child can meet the viewport.
    EXPECT_EQ(ordered(r.ui, r.root), nullptr);
    // The root's single child is returned although it lies nowhere near the viewport: without an
    // index nothing is ruled out.
    EXPECT_EQ(r.ui.visible_children(r.root, Rect{5000, 5000, 1, 1}).size(), 1u);
    // A clipping container's bounds are its own box, not its children's.
    EXPECT_EQ(*UiInternal::layout_pass_state(r.ui).painted_bounds.find(r.scroller),
              (Rect{-4, -4, 308, 208}));
}

TEST(Geometry, OnlyMoreThanSevenOrderedChildrenAreIndexed) {
    struct Case {
        std::string what;
        std::vector<float> heights;  // of children in a row
        bool indexed;
        bool vertical;
    };
    // Eight equal children in a row share their tops and bottoms, so they also pass as ordered
    // from top to bottom, and that direction is the one recorded. Alternating heights make the
    // bottoms go 20, 10, 20, which breaks that order and leaves the horizontal one.
    const std::vector<Case> cases = {
        {"seven", std::vector<float>(7, 20.0f), false, false},
        {"eight sharing y and height", std::vector<float>(8, 20.0f), true, true},
        {"eight of varying height", {20, 10, 20, 10, 20, 10, 20, 10}, true, false},
    };
    for (const Case& c : cases) {
        Ui ui{Fonts()};
        const WidgetId root = ui.set_root(sized(800, 600));
        std::vector<WidgetId> children;
        for (float height : c.heights)
            children.push_back(ui.panel(root, sized(50, height)));
        ASSERT_TRUE(ui.layout(800, 600));
        const ChildRanges::Entry* entry = ordered(ui, root);
        EXPECT_EQ(entry != nullptr, c.indexed) << c.what;
        if (!entry) continue;
        EXPECT_EQ(entry->vertical, c.vertical) << c.what;
        if (!c.vertical) {
            // Child i's bounds run from 50i - 4 to 50i + 54 across, and the viewport from 104 to
            // 146. Child 1 ends at 104 and is out; child 3 starts at 146 and is in, the same edge
            // rule as for rows.
            const std::vector<WidgetId> middle(children.begin() + 2, children.begin() + 4);
            EXPECT_THAT(ui.visible_children(root, Rect{104, 0, 42, 10}), ElementsAreArray(middle))
                << c.what;
        }
    }
}

// root (8 children) > clipper (clips, 8 children) > middle (8 children) > leaves; each
// container's first child leads to the next level.
struct Nest {
    Ui ui{Fonts()};
    WidgetId root;
    WidgetId clipper;
    WidgetId middle;
    WidgetId leaf;

    Nest() {
        root = ui.set_root(column(800, 600));
        Style clipping = column(400, 400);
        clipping.clip = true;
        clipper = ui.panel(root, clipping);
        middle = ui.panel(clipper, column(300, 200));
        leaf = ui.panel(middle, sized(10, 10));
        // Seven more for each parent make eight, the smallest number that is indexed. They are
        // added after the nested child, which therefore stays first.
        for (const WidgetId parent : {root, clipper, middle})
            for (int i = 0; i < 7; ++i)
                ui.panel(parent, sized(10, 10));
    }
    void lay_out() { EXPECT_TRUE(ui.layout(800, 600)); }
};

TEST(Geometry, AMovedWidgetIsUnstableUpToItsClippingAncestor) {
    Nest n;
    // Set before the first layout, so the bounds are never stored, as opposed to being dropped
    // later.
    n.ui.set_offset(n.leaf, 5, 0);
    n.lay_out();
    EXPECT_EQ(n.ui.painted_bounds(n.leaf), PaintedBounds::unstable());
    EXPECT_FALSE(has_bounds(n.ui, n.leaf));
    // The instability passes from the leaf to its parent, whose bounds would have to include it.
    EXPECT_FALSE(has_bounds(n.ui, n.middle));
    EXPECT_EQ(ordered(n.ui, n.middle), nullptr);  // an unstable child leaves no order
    // The clipper's bounds come from its own box, so they do not depend on what moves inside, and
    // the spread ends here.
    EXPECT_TRUE(has_bounds(n.ui, n.clipper));
    EXPECT_TRUE(has_bounds(n.ui, n.root));
    // The clipper keeps its bounds but loses its order, because its child middle has none. The
    // root's children all have bounds, so its order stands.
    EXPECT_EQ(ordered(n.ui, n.clipper), nullptr);
    EXPECT_NE(ordered(n.ui, n.root), nullptr);
}

TEST(Geometry, SettingAnOffsetDropsWhatItMakesWrong) {
    Nest n;
    n.lay_out();
    for (const WidgetId id : {n.leaf, n.middle, n.clipper, n.root})
        EXPECT_TRUE(has_bounds(n.ui, id));
    for (const WidgetId id : {n.middle, n.clipper, n.root})
        EXPECT_NE(ordered(n.ui, id), nullptr);

    // Every flag is lowered first, so the raised needs_layout can come only from set_offset.
    n.ui.frame_flags() = FrameFlags{false, false, false, false};
    // Even an offset of zero, which moves nothing, drops the stored values; the next layout then
    // finds the leaf stable and stores them again.
    n.ui.set_offset(n.leaf, 0, 0);
    EXPECT_TRUE(n.ui.frame_flags().needs_layout);
    EXPECT_FALSE(has_bounds(n.ui, n.leaf));
    EXPECT_FALSE(has_bounds(n.ui, n.middle));
    EXPECT_TRUE(has_bounds(n.ui, n.clipper));
    EXPECT_TRUE(has_bounds(n.ui, n.root));
    EXPECT_EQ(ordered(n.ui, n.middle), nullptr);
    EXPECT_EQ(ordered(n.ui, n.clipper), nullptr);
    EXPECT_NE(ordered(n.ui, n.root), nullptr);

    n.lay_out();
    EXPECT_TRUE(has_bounds(n.ui, n.leaf));
    EXPECT_NE(ordered(n.ui, n.clipper), nullptr);
}

TEST(Geometry, ShadowsAndTheFocusOutlineWidenThePaintedBounds) {
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    const WidgetId root = ui.set_root(column(400, 300));
    const WidgetId plain = ui.panel(root, sized(10, 10));
    Style shadowed = sized(10, 10);
    // The larger offset counts by its size, whatever its sign, and widens all four sides: 6 + 4 =
    // 10 logical pixels, or 20 at scale 2.
    shadowed.shadow = Shadow{Rgba{}, 3, -6, 4};
    const WidgetId shadow = ui.panel(root, shadowed);
    ASSERT_TRUE(ui.layout(800, 600));

    // The outline reaches 2 + 2 logical pixels; the shadow 6 + 4, which is more.
    EXPECT_EQ(ui.painted_bounds(plain), PaintedBounds::stable(Rect{-8, -8, 36, 36}));
    // The panel lies at y 20 and is 20 pixels square; 20 more on each side gives x -20, y 0 and a
    // size of 60.
    EXPECT_EQ(ui.painted_bounds(shadow), PaintedBounds::stable(Rect{-20, 0, 60, 60}));
    // The root's own outline spans -8 to 808 across and -8 to 608 down. The shadow reaches further
    // on the left alone, so the width is 808 + 20 = 828.
    EXPECT_EQ(ui.painted_bounds(root), PaintedBounds::stable(Rect{-20, -8, 828, 616}));
}

TEST(Geometry, OffsetSubtreeMovesRectsAndContentOrigins) {
    Nest n;
    n.lay_out();
    // Taken as copies, since the move changes the stored rects.
    const Rect leaf = *n.ui.rect(n.leaf);
    const Rect clipper = *n.ui.rect(n.clipper);
    const Rect sibling = *n.ui.rect(n.ui.children(n.root)[1]);
    const Rect bounds = *UiInternal::layout_pass_state(n.ui).painted_bounds.find(n.leaf);
    n.ui.offset_subtree(n.clipper, 5, -3);
    EXPECT_EQ(n.ui.rect(n.leaf), (Rect{leaf.x + 5, leaf.y - 3, leaf.width, leaf.height}));
    EXPECT_EQ(n.ui.rect(n.clipper)->x, clipper.x + 5);
    EXPECT_EQ(*UiInternal::layout_pass_state(n.ui).content_origins.find(n.leaf),
              (Point{leaf.x + 5, leaf.y - 3}));
    EXPECT_EQ(n.ui.rect(n.ui.children(n.root)[1]), sibling);
    // The painted bounds are not moved along: after offset_subtree they still describe the old
    // place.
    EXPECT_EQ(*UiInternal::layout_pass_state(n.ui).painted_bounds.find(n.leaf), bounds);
}

TEST(Geometry, OverscrollDisplacesAContainersContent) {
    const Instant released = Instant(std::chrono::seconds(50));
    struct Case {
        std::string what;
        Overscroll pull;
        bool refreshing = false;
        float seconds = 0.0f;
        Point expected;
    };
    const WidgetId c{1, 2};  // the container of the fixture below
    auto held = [&](Point raw) { return Overscroll{c, true, raw, {}, {}, {}}; };
    auto let_go = [&](float d, float v) {
        return Overscroll{c, false, {}, Point{0, d}, Point{0, v}, released};
    };
    // The resistance curve of a held pull: 100 × 0.55 / 200 = 0.275, and (1 - 1 / 1.275) × 200 is
    // about 43.14. However far the pull goes, the result stays below the container's 200.
    const float band = (1.0f - 1.0f / (100 * 0.55f / 200 + 1.0f)) * 200;
    // A sideways pull uses the width, 60 × 0.55 / 300 = 0.11, and keeps its sign. The release case
    // is 20 × (1 + 4.2) × e^-4.2, about 1.56, with 4.2 = 14 × 0.3 s. The refreshing distance of 64
    // grows with the scale factor of 1.5, the pull does not, and the two add up.
    const std::vector<Case> cases = {
        {"nothing", Overscroll{}, false, 0, {0, 0}},
        {"held down", held({0, 100}), false, 0, {0, band}},
        {"held left", held({-60, 0}), false, 0, {-(1.0f - 1.0f / 1.11f) * 300, 0}},
        {"released, at once", let_go(20, 0), false, 0, {0, 20}},
        {"released, after 0.3 s", let_go(20, 0), false, 0.3f,
         {0, 104 * std::exp(-4.2f)}},
        {"refreshing", Overscroll{}, true, 0, {0, 64 * 1.5f}},
        {"refreshing and held", held({0, 100}), true, 0, {0, 64 * 1.5f + band}},
        {"another widget's pull", Overscroll{WidgetId{1, 9}, true, {0, 100}, {}, {}, {}}, false,
         0, {0, 0}},
    };
    for (const Case& k : cases) {
        Ui ui{Fonts()};
        ui.set_scale_factor(1.5f);
        const WidgetId root = ui.set_root(Style{});
        const WidgetId container = ui.panel(root, Style{});
        // The pulls above were built with this id before any Ui existed, so the fixture must hand
        // out the same one.
        ASSERT_EQ(container, c);
        // No layout runs here; the rect is written directly to give the resistance curve its width
        // and height.
        UiInternal::layout_pass_state(ui).rects.entry(container) = Rect{0, 0, 300, 200};
        UiInternal::scroll_state(ui).overscroll = k.pull;
        if (k.refreshing) UiInternal::scroll_state(ui).refreshing.push_back(Refreshing{container, {}});
        // The cast is needed because float seconds do not convert to whole nanoseconds by
        // themselves.
        ui.set_frame_instant(released + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::duration<float>(k.seconds)));
        const Point shift = ui.overscroll_offset(container);
        EXPECT_NEAR(shift.x, k.expected.x, 1e-3) << k.what;
        EXPECT_NEAR(shift.y, k.expected.y, 1e-3) << k.what;
        ui.set_reduce_motion(true);
        // Reduced motion removes the displacement in all the cases, the refreshing ones included.
        EXPECT_EQ(ui.overscroll_offset(container), (Point{0, 0})) << k.what;
    }
    EXPECT_NEAR(band, 43.14f, 0.01f);
}

TEST(Geometry, AReleasedPullSettlesBelowOnePixelInAboutAThirdOfASecond) {
    // Builds a fresh Ui for each sample, with a pull let go at 20 pixels, and returns what is left
    // of it after the given time.
    auto at = [](float seconds) {
        Ui ui{Fonts()};
        const WidgetId root = ui.set_root(Style{});
        const Instant released = Instant(std::chrono::seconds(50));
        UiInternal::scroll_state(ui).overscroll = Overscroll{root, false, {}, {0, 20}, {0, 0}, released};
        ui.set_frame_instant(released + std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        return ui.overscroll_offset(root).y;
    };
    // By the curve 20 × (1 + 14t) × e^(-14t), about 1.24 pixels are left at 0.32 s and 0.99 at
    // 0.34 s.
    EXPECT_GT(at(0.32f), 1.0f);
    EXPECT_LT(at(0.34f), 1.0f);
    EXPECT_GT(at(0.34f), 0.0f);
}

TEST(Geometry, OffsetVisibleNeedsALaidOutWidget) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    // The root is a live widget but has never been laid out, which gives the same answer as an
    // unknown id.
    EXPECT_FALSE(ui.offset_visible(root, 0));
    EXPECT_FALSE(ui.offset_visible(WidgetId{5, 77}, 0));  // stale: no rect, no stop
}

TEST(GeometryDeathTest, AnOrderedChildWithoutBoundsStops) {
    Rows r;
    // Breaks the rule by hand: the scroller's order still lists row 50, whose bounds, 996 to 1024,
    // lie inside the viewport asked for below.
    UiInternal::layout_pass_state(r.ui).painted_bounds.vacate(r.rows[50]);
    EXPECT_DEATH(r.ui.visible_children(r.scroller, Rect{0, 900, 300, 200}),
                 HasSubstr("every child of a container with ordered children has painted bounds"));
    // EXPECT_DEATH runs its statement in a child process, so r is still usable after the first
    // stop. The message prints the id's second number first, then its version after the v.
    EXPECT_DEATH(r.ui.visible_children(WidgetId{3, 5000}, Rect{}),
                 HasSubstr("WidgetId(5000v3) is not a widget of this Ui"));
}

}  // namespace
}  // namespace vorla
