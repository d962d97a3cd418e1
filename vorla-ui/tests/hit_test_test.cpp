// Hit testing, hover, pointer states and the cursor over laid-out trees, and the frame edge
// of a window that draws its own frame.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/cursor_shape.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

using testing::InputWindow;
using testing::placed;

// A page with two overlapping buttons, a child overflowing an unclipped and a clipped
// parent, a hit-transparent panel over a button, and a splitter and a slider in a clipping
// scroller.
struct Page : InputWindow {
    // These initialisers run after the InputWindow constructor has made the root and before the
    // body of Page's own constructor. Their order matters: a parent must exist before its child,
    // and of two overlapping siblings the one added later lies on top.
    WidgetId under = button(root, placed(10, 10, 100, 40));
    WidgetId over = button(root, placed(60, 10, 100, 40));
    WidgetId open = panel(root, placed(200, 10, 50, 50));
    // The parent spans x 200 to 250 and this child 240 to 290, so 40 pixels of it stick out on the
    // right.
    WidgetId open_child = panel(open, placed(40, 0, 40, 20));
    WidgetId closed;
    WidgetId closed_child;
    // Made by an initialiser and thus before the glass panel, which the constructor body adds
    // later and which therefore lies over it.
    WidgetId below_glass = button(root, placed(10, 100, 60, 30));
    WidgetId glass;
    WidgetId scroller;
    WidgetId splitter;
    WidgetId slider;

    // A scale of 1.5 keeps logical and physical pixels apart, so a mix-up of the two shows up as a
    // wrong widget.
    Page() : InputWindow(1.5f) {
        Style clipping = placed(300, 10, 50, 50);
        // Same shape as the open pair, moved 100 pixels to the right, but here the part of the
        // child beyond x 350 can't be hit.
        clipping.clip = true;
        closed = panel(root, clipping);
        closed_child = panel(closed, placed(40, 0, 40, 20));
        Style transparent = placed(0, 90, 200, 60);
        transparent.hit_transparent = true;
        glass = panel(root, transparent);
        Style scrolling = placed(400, 200, 200, 200);
        scrolling.scroll_y = true;
        scroller = panel(root, scrolling);
        // At 100 within a scroller that starts at 400, it begins at 500 logical, which is 750
        // physical.
        splitter = add(scroller, SplitterContent{WidgetId::none(), 1.0f, 0}, placed(100, 0, 2, 100));
        // Spans 420 to 520 by 350 to 370 logical, hence 630 to 780 by 525 to 555 physical.
        slider = ui.slider(scroller, 0.5f, 0.0f, 1.0f, placed(20, 150, 100, 20));
        // Comes last because hit testing works on the laid-out rectangles.
        lay_out();
    }

    // Logical points in, physical points tested.
    std::optional<WidgetId> hit(float x, float y) const { return ui.hit_test(x * 1.5f, y * 1.5f); }
};

TEST(HitTest, FindsTheTopmostWidgetUnderAPoint) {
    const Page p;
    const struct {
        const char* name;
        float x, y;  // logical
        // A pointer to member lets the table name a widget before a particular page is involved.
        // It can also name the root, since a member of the base InputWindow converts to a member
        // of Page.
        WidgetId Page::*expected;
    } cases[] = {
        {"the later of two overlapping siblings", 80, 20, &Page::over},
        {"the earlier one where it shows", 20, 20, &Page::under},
        {"a child overflowing an unclipped parent", 270, 15, &Page::open_child},
        {"the same child under a clipping parent", 370, 15, &Page::root},
        {"a button under a hit-transparent panel", 20, 110, &Page::below_glass},
        {"the panel alone gives its parent", 150, 110, &Page::root},
        {"the left edge is inside", 10, 20, &Page::under},
        {"the top edge is inside", 20, 10, &Page::under},
        {"a splitter just before it", 498, 250, &Page::splitter},
        {"a slider beyond its end", 415, 355, &Page::slider},
    };
    // Two rows lie outside their widget on purpose. 498 logical is 747 physical, just before the
    // splitter at 750, and 415 is 622.5, before the slider at 630. Both fall within the grab areas
    // measured in the next test.
    for (const auto& c : cases) EXPECT_EQ(p.hit(c.x, c.y), p.*c.expected) << c.name;

    // Right and bottom edges and NaN miss (physical: `over` spans 90..240 × 15..75).
    EXPECT_EQ(p.ui.hit_test(239.9f, 30), p.over);
    // Right and bottom edges are exclusive: the button ends at 160 × 1.5 = 240, so 240 already
    // belongs to the root. Neighbouring widgets thus never share a point.
    EXPECT_EQ(p.ui.hit_test(240.0f, 30), p.root);
    EXPECT_EQ(p.ui.hit_test(200, 74.9f), p.over);
    EXPECT_EQ(p.ui.hit_test(200, 75.0f), p.root);
    // With NaN not even the root is found, although it fills the window.
    EXPECT_EQ(p.ui.hit_test(std::nanf(""), 30), std::nullopt);
    EXPECT_EQ(p.ui.hit_test(200, std::nanf("")), std::nullopt);
    // The root ends at 800 × 1.5 = 1200, and beyond it there is no widget to give.
    EXPECT_EQ(p.ui.hit_test(2000, 30), std::nullopt);
}

TEST(HitTest, GrabAreasReachPastSplittersAndSlidersButNotPastTheirClip) {
    const Page p;
    // The 2-pixel splitter spans 750..753 physical; 4 × 1.5 more on each side.
    EXPECT_EQ(p.ui.hit_test(744.0f, 350), p.splitter);
    // The far limit is exclusive like a plain edge: 753 + 6 = 759 misses and 758.9 still hits.
    EXPECT_EQ(p.ui.hit_test(758.9f, 350), p.splitter);
    EXPECT_EQ(p.ui.hit_test(743.9f, 350), p.scroller);
    EXPECT_EQ(p.ui.hit_test(759.0f, 350), p.scroller);
    // The 20-pixel slider spans 630..780 × 525..555 physical: half its height more on each
    // side.
    EXPECT_EQ(p.ui.hit_test(615.0f, 540), p.slider);
    // Half the height of 30 physical pixels is 15, so the area runs from 630 - 15 = 615 to 780 +
    // 15 = 795.
    EXPECT_EQ(p.ui.hit_test(794.9f, 540), p.slider);
    EXPECT_EQ(p.ui.hit_test(614.9f, 540), p.scroller);
    EXPECT_EQ(p.ui.hit_test(795.0f, 540), p.scroller);

    // A second window at scale 1, where logical and physical pixels are the same.
    InputWindow w;
    Style clip = placed(100, 100, 100, 100);
    clip.clip = true;
    const WidgetId box = w.panel(w.root, clip);
    // The slider starts right at the left edge of the clipping box, at x 100. Its grab area would
    // begin at 90, but the clip cuts it off at 100.
    const WidgetId edge = w.ui.slider(box, 0, 0, 1, placed(0, 40, 50, 20));
    w.lay_out();
    EXPECT_EQ(w.ui.hit_test(95, 150), w.root);  // would be in the grab area, outside the clip
    EXPECT_EQ(w.ui.hit_test(101, 150), edge);
}

TEST(HitTest, AShownModalLayerBlocksWhatLiesBelowAndAHiddenOneDoesNot) {
    // Runs the same tree with the layer shown and hidden, so that the flag alone accounts for the
    // different result.
    for (const bool hidden : {false, true}) {
        InputWindow w;
        const WidgetId page_button = w.button(w.root, placed(10, 10, 100, 40));
        Style modal = placed(300, 300, 100, 100);
        modal.modal = true;
        modal.hidden = hidden;
        const WidgetId dialog = w.ui.popup_at(300, 300, modal);
        const WidgetId inside = w.button(dialog, placed(0, 0, 50, 20));
        w.lay_out();
        // Under a shown modal layer the point gives nothing at all, not even the root. The button
        // is wrapped in an optional so that both branches have a common type.
        EXPECT_EQ(w.ui.hit_test(20, 20), hidden ? std::optional(page_button) : std::nullopt);
        if (!hidden) {
            EXPECT_EQ(w.ui.hit_test(310, 310), inside);
        }
    }
}

TEST(HitTest, ClippedRectIsTheIntersectionOfTheClippingAncestors) {
    InputWindow w;
    Style outer = placed(0, 0, 100, 100);
    outer.clip = true;
    Style inner = placed(50, 50, 100, 100);
    inner.clip = true;
    const WidgetId a = w.panel(w.root, outer);
    const WidgetId b = w.panel(a, inner);
    const WidgetId leaf = w.panel(b, placed(0, 0, 10, 10));
    const WidgetId free = w.panel(w.root, placed(0, 0, 10, 10));
    w.lay_out();
    // The outer box covers 0 to 100 and the inner one 50 to 150 on both axes, which leaves 50 to
    // 100: a rectangle at (50, 50) of 50 × 50.
    EXPECT_EQ(UiInternal::clipped_rect(w.ui, leaf), (Rect{50, 50, 50, 50}));
    // The inner box clips its children but not itself, so just the outer rectangle counts here.
    EXPECT_EQ(UiInternal::clipped_rect(w.ui, b), (Rect{0, 0, 100, 100}));
    // Without a clipping ancestor the answer is empty and not the rectangle of the window.
    EXPECT_EQ(UiInternal::clipped_rect(w.ui, free), std::nullopt);
}

TEST(Hover, GoesToTheNearestEnabledInteractiveWidget) {
    InputWindow w;
    const WidgetId row = w.clickable(w.root, placed(0, 0, 400, 50));
    w.add(row, LabelContent{"text"}, placed(10, 10, 100, 20));
    const WidgetId outer = w.clickable(w.root, placed(0, 100, 400, 100));
    // The lambda is called on the spot to build a disabled style as an argument. The row stays
    // clickable, so being disabled is what makes hover pass it by.
    const WidgetId disabled_row = w.clickable(outer, [&] {
        Style s = placed(0, 0, 300, 50);
        s.disabled = true;
        return s;
    }());
    w.add(disabled_row, LabelContent{"text"}, placed(0, 0, 100, 20));
    // Neither this text nor the root above it is interactive, so the search upwards ends with no
    // widget.
    w.add(w.root, RichTextContent{"plain", {}}, placed(0, 300, 100, 20));
    RichSpan link;
    // The span ends after the four characters of "link", which gives this text the link that the
    // plain one lacks.
    link.end = 4;
    link.link = "https://x";
    const WidgetId linked = w.add(w.root, RichTextContent{"link", {link}}, placed(0, 400, 100, 20));
    w.lay_out();

    struct Case {
        const char* name;
        float x;
        float y;
        WidgetId hovered;
    };
    const Case cases[] = {
        {"a label inside a clickable row", 20, 20, row},
        {"past a disabled row to its parent", 20, 110, outer},
        {"a rich text without links is not interactive", 20, 310, WidgetId::none()},
        {"one with a link is", 20, 410, linked},
    };
    // The cases share one window and move one pointer, so each also checks that the widget hovered
    // before is let go.
    for (const Case& c : cases) {
        w.move(c.x, c.y);
        EXPECT_EQ(UiInternal::pointer(w.ui).hovered, c.hovered) << c.name;
    }
    w.send(InputEvent::PointerLeft{});
    EXPECT_TRUE(UiInternal::pointer(w.ui).hovered.is_none());
}

TEST(Hover, PointerStatesFollowHoverAndPressAndADragClearsThem) {
    InputWindow w;
    const WidgetId row = w.clickable(w.root, placed(0, 0, 400, 50));
    Style own = placed(0, 0, 400, 50);
    // Limits the strip to its own hover. The button inside it is hovered below, and the strip
    // stays at 0 where the row above it reports 1.
    own.hover_self = true;
    const WidgetId strip = w.panel(row, own);
    const WidgetId button = w.button(strip, placed(10, 10, 100, 20));
    w.lay_out();

    w.move(20, 20);
    EXPECT_EQ(w.ui.pointer_state(button), 1);
    EXPECT_EQ(w.ui.pointer_state(row), 1);    // an ancestor of the hovered widget
    EXPECT_EQ(w.ui.pointer_state(strip), 0);  // only its own hover counts
    // A press raises the button from 1 to 2, but its ancestor stays at 1: hover is passed up the
    // tree and the press is not.
    w.press();
    EXPECT_EQ(w.ui.pointer_state(button), 2);
    EXPECT_EQ(w.ui.pointer_state(row), 1);

    // Writes the drag straight into the pointer state, so the test needs no pointer movement to
    // start one. The button is still pressed and under the pointer, and yet its state falls to 0.
    WidgetDrag& drag = UiInternal::pointer(w.ui).drag;
    drag = WidgetDrag{button, {}, true, WidgetDrag::by_press};
    EXPECT_EQ(w.ui.pointer_state(button), 0);
    EXPECT_EQ(w.ui.cursor(), CursorShape::Grabbing);
}

// A custom widget that notes the point it was asked about and always answers with the Pointer
// shape. The test reads the noted point back to check the coordinates handed over.
struct Pointing : CustomWidget {
    std::optional<Point> asked;
    std::optional<std::uint8_t> cursor(float x, float y) override {
        asked = Point{x, y};
        return static_cast<std::uint8_t>(CursorShape::Pointer);
    }
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

TEST(Cursor, ComesFromTheCustomWidgetTheExplicitByteOrTheKind) {
    InputWindow w(2.0f);
    w.add(w.root, TextInputContent{FieldText("text")}, placed(0, 0, 100, 20));
    w.add(w.root, SplitterContent{WidgetId::none(), 1, 1}, placed(0, 50, 100, 4));
    const WidgetId custom = w.ui.custom(w.root, placed(0, 100, 100, 100), Pointing{});
    Style arrow_button = placed(0, 250, 100, 20);
    // An explicit shape on a button wins over whatever its kind would give.
    arrow_button.cursor = static_cast<std::uint8_t>(CursorShape::ResizeNwSe);
    w.button(w.root, arrow_button);
    Style marked = placed(200, 0, 100, 100);
    marked.cursor = static_cast<std::uint8_t>(CursorShape::Text);
    const WidgetId area = w.panel(w.root, marked);
    // Covers 400 to 500 by 0 to 100 physical within an area of 400 to 600 by 0 to 200. The point
    // (420, 20) lies in it and gets the default shape, while (560, 160) lies beside it and gets
    // the area's.
    w.clickable(area, placed(0, 0, 50, 50));  // interactive: the area's cursor stops there
    w.lay_out();

    struct Case {
        const char* name;
        float x;
        float y;
        CursorShape cursor;
    };
    const Case cases[] = {
        {"a text input", 20, 20, CursorShape::Text},
        {"a stacked splitter", 20, 104, CursorShape::ResizeNorthSouth},
        {"a custom widget asks its value", 40, 260, CursorShape::Pointer},
        {"a widget's own cursor", 20, 510, CursorShape::ResizeNwSe},
        {"an explicit cursor of plain content", 560, 160, CursorShape::Text},
        {"not through an interactive widget", 420, 20, CursorShape::Default},
        {"nothing under the pointer", 1000, 1000, CursorShape::Default},
    };
    for (const Case& c : cases) {
        w.move(c.x, c.y);
        EXPECT_EQ(w.ui.cursor(), c.cursor) << c.name;
    }
    // The table ended far away from the custom widget, so the pointer goes back and the cursor is
    // asked for once more, for its effect on the widget alone.
    w.move(40, 260);
    w.ui.cursor();
    const Pointing* value = w.ui.custom_widget<Pointing>(custom);
    ASSERT_TRUE(value->asked);
    // The widget starts at (0, 200) physical, so the pointer at (40, 260) is 40 and 60 pixels in,
    // which at scale 2 makes (20, 30).
    EXPECT_EQ(*value->asked, (Point{20, 30}));  // logical pixels from its top-left
}

TEST(WindowFrame, TheResizeBandAndItsCorners) {
    InputWindow w;
    // A band of 4 pixels inside an 800 × 600 window. The flag in front turns it on, and the end of
    // the test clears it to show that no zone is left.
    w.ui.set_window_frame(WindowFrame{true, 4.0f, Rect{0, 0, 800, 600}});
    struct Case {
        float x;
        float y;
        std::optional<std::uint8_t> zone;
    };
    // The zones are 0 top, 1 bottom, 2 left, 3 right, then 4 top left, 5 top right, 6 bottom left
    // and 7 bottom right. A corner reaches 12 pixels along its edges, further than the band is
    // deep: at x 798, y 11 gives 5 and y 12 gives 3. The inside, points outside the window and NaN
    // give none.
    const Case cases[] = {
        {2, 10, 4},   {13, 2, 0},   {11, 2, 4},  {799, 599, 7}, {798, 11, 5}, {798, 12, 3},
        {2, 590, 6},  {400, 598, 1}, {1, 300, 2}, {400, 300, {}}, {800, 300, {}},
        {std::nanf(""), 2, {}}, {-1, 2, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(w.ui.frame_edge_at(c.x, c.y), c.zone) << c.x << ", " << c.y;

    w.ui.set_window_frame(WindowFrame{false, 4.0f, Rect{0, 0, 800, 600}});
    EXPECT_EQ(w.ui.frame_edge_at(2, 10), std::nullopt);
}

TEST(WindowFrame, HoverOverTheBandOrAGripShowsItsResizeCursor) {
    InputWindow w;
    Style grip = placed(700, 500, 100, 100);
    // The role uses the same number as the bottom right zone of the band, so the panel shows that
    // corner's cursor although (750, 550) is far from the edge.
    grip.window_role = 7;
    w.panel(w.root, grip);
    Style title = placed(0, 0, 800, 30);
    title.window_role = 255;
    w.panel(w.root, title);
    w.ui.set_window_frame(WindowFrame{true, 4.0f, Rect{0, 0, 800, 600}});
    w.lay_out();

    w.move(1, 300);
    EXPECT_EQ(w.ui.cursor(), CursorShape::ResizeEastWest);
    EXPECT_EQ(UiInternal::pointer(w.ui).hit, WidgetId::none());  // the band hides what lies under it
    w.move(750, 550);
    EXPECT_EQ(w.ui.cursor(), CursorShape::ResizeNwSe);
    // At y 15 the pointer is below the 4-pixel band and over the title panel, whose role brings no
    // resize cursor.
    w.move(400, 15);
    EXPECT_EQ(w.ui.cursor(), CursorShape::Default);
}

TEST(HitTest, AStaleWidgetStops) {
    InputWindow w;
    const WidgetId gone = w.panel(w.root, placed(0, 0, 10, 10));
    w.ui.remove(gone);
    // The statement runs in a child process that has to end with this message, so this process and
    // its window carry on unharmed.
    EXPECT_DEATH(w.ui.hit_test_subtree(gone, 1, 1), "is not a widget of this Ui");
}

}  // namespace
}  // namespace vorla
