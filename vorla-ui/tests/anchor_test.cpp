// Anchored placement: the geometry's sides, alignment, flipping, clamping and arrow, and the
// placement of open popups after a full pass, with the arrow's hit test and the fallback to
// the last placement when the anchor goes.

#include <gtest/gtest.h>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/anchor.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {
namespace {

// One row of the table: the inputs up to `rtl`, then the placement they should give. The rows use
// designated initializers, which must follow the order of declaration, so moving a field can stop
// them compiling.
struct Geometry {
    const char* name;
    AnchorSpec spec;
    Rect anchor{100, 100, 50, 20};
    float width = 120;
    float height = 80;
    float area_width = 800;
    float area_height = 600;
    float radius = 0;
    float scale = 1;
    bool rtl = false;
    // Expected.
    float x;
    float y;
    // The side in reading order, after a flip: 0 above, 1 below, 2 before, 3 after.
    std::uint8_t chosen;
    // The side on screen. It differs from `chosen` when right-to-left mirrors before and after:
    // the row asking for 2 lands on the right and expects 3.
    std::uint8_t placed;
    bool arrow = false;
    float arrow_offset = 0;
};

AnchorSpec spec(std::uint8_t side, std::uint8_t align = 0, bool flip = false, bool arrow = false) {
    AnchorSpec s;
    s.side = side;
    s.align = align;
    s.flip = flip;
    s.arrow = arrow;
    return s;
}

TEST(AnchoredPosition, SidesAlignmentFlipsAndArrows) {
    // The popup stands 4 off its anchor and keeps 4 from the area's edges: below is 100 + 20 + 4 =
    // 124, while before would be 100 − 120 − 4 = −24 and is clamped to 4. An arrow adds 8 to the
    // gap, hence 132, and scale 2 doubles both, hence 144. In "more room flips" neither side holds
    // 80, but there are 70 below the anchor against 60 above, so the popup goes below and is
    // clamped to 150 − 80 − 4 = 66.
    const Geometry cases[] = {
        {.name = "below", .spec = spec(1), .x = 100, .y = 124, .chosen = 1, .placed = 1},
        {.name = "above", .spec = spec(0), .x = 100, .y = 16, .chosen = 0, .placed = 0},
        {.name = "after", .spec = spec(3), .x = 154, .y = 100, .chosen = 3, .placed = 3},
        {.name = "before clamped", .spec = spec(2), .x = 4, .y = 100, .chosen = 2, .placed = 2},
        {.name = "centre", .spec = spec(1, 1), .x = 65, .y = 124, .chosen = 1, .placed = 1},
        {.name = "end", .spec = spec(1, 2), .x = 30, .y = 124, .chosen = 1, .placed = 1},
        {.name = "rtl start", .spec = spec(1, 0), .rtl = true, .x = 30, .y = 124, .chosen = 1, .placed = 1},
        {.name = "rtl end", .spec = spec(1, 2), .rtl = true, .x = 100, .y = 124, .chosen = 1, .placed = 1},
        {.name = "rtl before is right", .spec = spec(2), .rtl = true, .x = 154, .y = 100, .chosen = 2, .placed = 3},
        {.name = "flips below", .spec = spec(0, 0, true), .anchor = {100, 30, 50, 20}, .x = 100, .y = 54, .chosen = 1, .placed = 1},
        {.name = "no flip clamps", .spec = spec(0), .anchor = {100, 30, 50, 20}, .x = 100, .y = 4, .chosen = 0, .placed = 0},
        {.name = "more room flips", .spec = spec(0, 0, true), .anchor = {100, 60, 50, 20}, .area_height = 150, .x = 100, .y = 66, .chosen = 1, .placed = 1},
        {.name = "equal room keeps", .spec = spec(0, 0, true), .anchor = {100, 40, 50, 20}, .area_height = 100, .x = 100, .y = 4, .chosen = 0, .placed = 0},
        {.name = "too wide", .spec = spec(1), .width = 900, .x = 4, .y = 124, .chosen = 1, .placed = 1},
        {.name = "too wide rtl", .spec = spec(1), .width = 900, .rtl = true, .x = -104, .y = 124, .chosen = 1, .placed = 1},
        {.name = "arrow", .spec = spec(1, 0, false, true), .x = 100, .y = 132, .chosen = 1, .placed = 1, .arrow = true, .arrow_offset = 25},
        {.name = "arrow narrow", .spec = spec(1, 0, false, true), .width = 16, .x = 100, .y = 132, .chosen = 1, .placed = 1, .arrow = true, .arrow_offset = 8},
        {.name = "arrow too narrow", .spec = spec(1, 0, false, true), .width = 15.9f, .x = 100, .y = 132, .chosen = 1, .placed = 1},
        {.name = "arrow clear of corners", .spec = spec(1, 1, false, true), .anchor = {0, 100, 10, 20}, .radius = 6, .x = 4, .y = 132, .chosen = 1, .placed = 1, .arrow = true, .arrow_offset = 14},
        {.name = "covering, no arrow", .spec = spec(1, 0, false, true), .anchor = {100, 550, 50, 20}, .x = 100, .y = 516, .chosen = 1, .placed = 1},
        {.name = "flipped with arrow", .spec = spec(1, 0, true, true), .anchor = {100, 550, 50, 20}, .x = 100, .y = 458, .chosen = 0, .placed = 0, .arrow = true, .arrow_offset = 25},
        {.name = "scale 2", .spec = spec(1, 0, false, true), .scale = 2, .x = 100, .y = 144, .chosen = 1, .placed = 1, .arrow = true, .arrow_offset = 25},
    };
    for (const Geometry& c : cases) {
        SCOPED_TRACE(c.name);
        const AnchorPlacement got = anchored_position(c.width, c.height, c.anchor, c.area_width,
                                                      c.area_height, c.spec, c.radius, c.scale,
                                                      c.rtl);
        EXPECT_FLOAT_EQ(got.x, c.x);
        EXPECT_FLOAT_EQ(got.y, c.y);
        EXPECT_EQ(got.chosen_side, c.chosen);
        EXPECT_EQ(got.placed_side, c.placed);
        // The offset runs from the popup's left edge to the anchor's middle, 125 − 100 = 25, and
        // is held 8 plus the corner radius from the ends: the radius 6 row has 5 − 4 = 1 and
        // expects 14. A width of 16 leaves one spot, 8; at 15.9 the arrow goes but the wider gap
        // stays. A popup clamped over its anchor shows no arrow either.
        EXPECT_EQ(got.arrow_shown, c.arrow);
        if (c.arrow) {
            EXPECT_FLOAT_EQ(got.arrow_offset, c.arrow_offset);
        }
    }
}

struct PopoverWindow : InputWindow {
    WidgetId anchor = panel(root, placed(100, 100, 50, 20));

    // Reads `anchor` at the time of the call, so a test that swaps the anchor must do so first.
    // The popup's own offsets are 0, so finding it elsewhere shows the anchor's effect.
    WidgetId open(PopupAnchor settings) {
        Style style = placed(0, 0, 120, 80);
        settings.widget = anchor;
        style.anchor = settings;
        return ui.popup(StyleLength::px(0), StyleLength::px(0), style);
    }
};

TEST(PlacePopup, FollowsItsAnchorAndKeepsTheLastPlaceWhenItGoes) {
    PopoverWindow w;
    PopupAnchor below;
    below.arrow = true;
    const WidgetId popup = w.open(below);
    w.lay_out();
    EXPECT_EQ(w.ui.rect(popup), (Rect{100, 132, 120, 80}));
    ASSERT_TRUE(UiInternal::popup_arrow(w.ui, popup));
    EXPECT_EQ(UiInternal::popup_arrow(w.ui, popup)->side, 1);
    EXPECT_FLOAT_EQ(UiInternal::popup_arrow(w.ui, popup)->offset, 25);
    // The arrow's box on the top edge: x from 125 − 8, y from 132 − 8, 16 × 8.
    EXPECT_TRUE(UiInternal::anchor_point(w.ui, popup, 117, 124));
    // Just inside the far corner. The two points after it show that the box leaves out its right
    // edge, 125 + 8 = 133, and its bottom edge at 132, where the popup itself begins.
    EXPECT_TRUE(UiInternal::anchor_point(w.ui, popup, 132.5f, 131.5f));
    EXPECT_FALSE(UiInternal::anchor_point(w.ui, popup, 133, 128));
    EXPECT_FALSE(UiInternal::anchor_point(w.ui, popup, 120, 132));
    EXPECT_TRUE(UiInternal::anchor_visible(w.ui, popup));

    w.ui.remove(w.anchor);
    w.lay_out();
    EXPECT_EQ(w.ui.rect(popup), (Rect{100, 132, 120, 80}));
    EXPECT_FALSE(UiInternal::anchor_visible(w.ui, popup));
}

TEST(PlacePopup, KeepsOutOfTheKeyboardAndClampsUnanchoredPopups) {
    PopoverWindow w;
    w.ui.set_insets(EdgeInsets{.top = 0, .right = 0, .bottom = 10, .left = 0, .keyboard_bottom = 300});
    w.ui.remove(w.anchor);
    w.anchor = w.panel(w.root, placed(100, 250, 50, 20));
    // The default settings allow a flip. Below the anchor the popup would span 274 to 354 and
    // cross 300, so it goes to 250 − 80 − 4 = 166.
    PopupAnchor below;
    const WidgetId popup = w.open(below);
    const WidgetId loose = w.ui.popup(StyleLength::px(760), StyleLength::px(10), placed(0, 0, 100, 50));
    w.lay_out();
    // The safe area ends at 300: the popup goes above its anchor, the loose one left.
    EXPECT_EQ(w.ui.rect(popup), (Rect{100, 166, 120, 80}));
    EXPECT_EQ(UiInternal::anchor_entry(w.ui, popup)->placed_side, 0);
    // 760 + 100 would end at 860; moved to 700 it ends at 800, and y stays as given.
    EXPECT_EQ(w.ui.rect(loose), (Rect{700, 10, 100, 50}));
}

}  // namespace
}  // namespace vorla::testing
