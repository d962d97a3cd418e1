// The control painters: slider track, fill and thumb; check box and switch in either
// direction, the growing and fading check mark; the image tint; the sliding selection
// indicator painted in pieces.

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <variant>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::commands_of;
using testing::PaintPage;
using testing::sized;

using testing::t0;

// A paint page whose frame time stands still at t0 until a test moves it, so animations can be
// read at exact instants.
struct Page : PaintPage {
    explicit Page(bool rtl = false) {
        ui.set_right_to_left(rtl);
        ui.set_frame_instant(t0);
    }
    // Counts from t0, not from the last call: at(50ms) twice still stands at 50 ms.
    void at(std::chrono::milliseconds since) { ui.set_frame_instant(t0 + since); }
    // Check box and switch share one content type; only the style's is_switch tells them apart.
    WidgetId checkbox(bool is_switch, bool checked) {
        Style style;
        style.is_switch = is_switch;
        return ui.add(root, CheckboxContent{"Label", checked}, style);
    }
    // Changes the content and then sends the check amount toward the new answer. Writing the
    // content alone would start no animation.
    void set_checked(WidgetId id, bool checked) {
        std::get<CheckboxContent>(ui.node(id).content).checked = checked;
        ui.animate_checked(id, checked);
    }
    // A laid-out check box checked at t0, seen 50 ms later; answers it and its check amount.
    std::pair<WidgetId, float> checked_midway() {
        const WidgetId box = checkbox(false, false);
        lay_out();
        set_checked(box, true);
        at(50ms);
        // Slot 1 holds the check amount. It is read at the same instant the page now stands at, so
        // a paint that follows uses the same amount.
        return {box, AnimatedValue::value_toward(UiInternal::hooks(ui).find(box), box, slot_key(1), 1.0f,
                                                 t0 + 50ms)};
    }
};

TEST(SliderPainter, FillAndThumbFollowTheFractionAndTheDirection) {
    struct Case {
        const char* name;
        bool rtl;
        float value, min, max;
        float fill_from;  // of the slider's width; negative: no fill
        float thumb_centre;
    };
    // 200 wide, 20 high: the thumb is 16 across and travels 184.
    const Case cases[] = {
        {"half", false, 0.5f, 0, 1, 0, 8 + 92},
        {"half, right to left", true, 0.5f, 0, 1, 100, 192 - 92},
        {"min = max", false, 5, 5, 5, -1, 8},
        {"min = max, right to left", true, 5, 5, 5, -1, 192},
        {"full", false, 10, 0, 10, 0, 192},
    };
    for (const Case& c : cases) {
        Page page(c.rtl);
        const WidgetId slider = page.ui.slider(page.root, c.value, c.min, c.max, sized(200, 20));
        page.lay_out();
        // The slider's place on the page; the expected numbers in the table are offsets from its
        // left edge.
        const Rect r = *page.ui.rect(slider);
        const auto boxes = commands_of<DrawCommand::Box>(page.paint(slider));
        // The boxes come in the order track, fill, thumb. Without a fill there are two, so the
        // track is read from the front and the thumb from the back, which holds either way.
        ASSERT_EQ(boxes.size(), c.fill_from < 0 ? 2u : 3u) << c.name;
        // The track is 4 high and centred in the slider's 20: (20 - 4) / 2 = 8 from the top.
        EXPECT_EQ(boxes.front().rect, (Rect{r.x, r.y + 8, 200, 4})) << c.name;
        if (c.fill_from >= 0) {
            EXPECT_EQ(boxes[1].rect.x, r.x + c.fill_from) << c.name;
        }
        const Rect thumb = boxes.back().rect;
        EXPECT_EQ(thumb.x + thumb.width / 2, r.x + c.thumb_centre) << c.name;
        EXPECT_EQ(thumb.width, 16.0f) << c.name;
    }
}

TEST(CheckboxPainter, TheBoxAndTheKnobStartAtTheDirectionsStart) {
    struct Case {
        const char* name;
        bool rtl;
        bool is_switch;
    };
    const Case cases[] = {{"box", false, false}, {"box, right to left", true, false},
                          {"switch", false, true}, {"switch, right to left", true, true}};
    // Every expected size is a multiple of the theme's check size, so the test follows the theme
    // when that changes.
    const float u = Theme::default_theme().metrics.check_size;
    for (const Case& c : cases) {
        Page page(c.rtl);
        const WidgetId box = page.checkbox(c.is_switch, false);
        page.lay_out();
        const Rect r = *page.ui.rect(box);
        const auto boxes = commands_of<DrawCommand::Box>(page.paint(box));
        ASSERT_GE(boxes.size(), 1u) << c.name;
        // A switch is 1.8 check sizes wide, a check box exactly one. Right to left, this width is
        // taken off the widget's right edge to find where the box starts.
        const float width = c.is_switch ? 1.8f * u : u;
        EXPECT_EQ(boxes[0].rect.x, c.rtl ? r.x + r.width - width : r.x) << c.name;
        EXPECT_EQ(boxes[0].rect.width, width) << c.name;
        if (!c.is_switch) continue;
        // The unchecked switch paints exactly its track and then its knob; for a check box only
        // the first box matters here.
        ASSERT_EQ(boxes.size(), 2u) << c.name;
        // The gap between knob and track is rounded to a whole pixel, and the expected place must
        // round the same way to compare equal.
        const float inset = std::round(0.15f * u);
        const Rect knob = boxes[1].rect;
        // Unchecked, the knob rests one inset in from the start of the track; right to left that
        // is the right end, so the knob's own width comes off as well.
        const float expected = c.rtl ? boxes[0].rect.x + width - inset - knob.width
                                     : boxes[0].rect.x + inset;
        EXPECT_EQ(knob.x, expected) << c.name;
    }
}

TEST(CheckboxPainter, TheMarkGrowsInsideAClipUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        Page page;
        page.ui.set_reduce_motion(reduced);
        const auto [box, f] = page.checked_midway();
        // The test needs an amount strictly between the ends; at 0 or 1 the clip would not show
        // the mark part way.
        ASSERT_GT(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const PaintList list = page.paint(box);
        const auto clips = commands_of<DrawCommand::PushClip>(list);
        // With reduced motion the mark isn't grown, so no clip may be opened and none closed.
        if (reduced) {
            EXPECT_TRUE(clips.empty());
            EXPECT_TRUE(commands_of<DrawCommand::PopClip>(list).empty());
            continue;
        }
        ASSERT_EQ(clips.size(), 1u);
        const Rect square = commands_of<DrawCommand::Box>(list).front().rect;
        // The clip is the amount's share of the square, centred in it. For a square 16 wide at an
        // amount of 0.5 it would be 8 wide and start 4 in from the left.
        const float edge = square.width * f;
        EXPECT_FLOAT_EQ(clips[0].rect.width, edge);
        EXPECT_FLOAT_EQ(clips[0].rect.x, square.x + (square.width - edge) / 2);
        // Only the mark's glyphs lie between the clip and its end.
        std::size_t open = 0;
        while (list[open].tag() != 9) ++open;
        // The search for the clip's start above has no bound of its own; it ends because exactly
        // one clip was asserted before it. This second search does check the size, since the list
        // might end in glyphs.
        std::size_t close = open + 1;
        while (close < list.size() && list[close].tag() == 2) ++close;
        ASSERT_LT(close, list.size());
        EXPECT_EQ(list[close].tag(), 10u);
    }
}

TEST(CheckboxPainter, ToggledTwiceQuicklyTheAmountReversesFromWhereItIs) {
    Page page;
    const auto [box, halfway] = page.checked_midway();
    // Still at the 50 ms instant set by checked_midway, so the turn back happens while the first
    // change is under way.
    page.set_checked(box, false);
    const AnimatedValue* amount = AnimatedValue::find(*UiInternal::hooks(page.ui).find(box), box, slot_key(1));
    ASSERT_NE(amount, nullptr);
    // The new tween must begin at the amount already reached. Starting from 1 would make the mark
    // jump to full before it shrinks.
    EXPECT_FLOAT_EQ(amount->animation.tween.from, halfway);
    EXPECT_EQ(amount->animation.tween.to, 0.0f);
}

TEST(CheckboxPainter, UnderReducedMotionASwitchKnobJumps) {
    Page page;
    page.ui.set_reduce_motion(true);
    const WidgetId toggle = page.checkbox(true, false);
    page.lay_out();
    page.set_checked(toggle, true);
    // Painted at t0, the very instant of the change, with no time for a tween to run: the knob
    // must already stand one inset in from the track's far end.
    const auto boxes = commands_of<DrawCommand::Box>(page.paint(toggle));
    ASSERT_EQ(boxes.size(), 2u);
    const float u = Theme::default_theme().metrics.check_size;
    const float inset = std::round(0.15f * u);
    EXPECT_EQ(boxes[1].rect.x + boxes[1].rect.width, boxes[0].rect.x + 1.8f * u - inset);
}

TEST(PanelPainter, AMovingFractionFillSpansItsShareOfTheParentsContent) {
    for (const bool rtl : {false, true}) {
        Page page(rtl);
        Style track = sized(300, 20);
        // Padding of 10 on each side leaves 280 of the parent's 300 for content. The bar is 140
        // wide, which is its fraction of 0.5, so its own box and its share agree at rest.
        track.layout.padding = StyleEdges{StyleLength::px(10), StyleLength::px(10),
                                          StyleLength::px(0), StyleLength::px(0)};
        const WidgetId parent = page.ui.panel(page.root, track);
        Style bar = sized(140, 20);
        bar.background = Rgba{0, 1, 0, 1};
        bar.background_kind = 3;
        bar.background_data = 0.5f;
        const WidgetId fill = page.ui.panel(parent, bar);
        page.lay_out();
        // This is the parent's whole rect, padding included; its content runs from 10 to 290
        // within it.
        const Rect inner = *page.ui.rect(parent);
        // At rest it paints its own box.
        EXPECT_EQ(commands_of<DrawCommand::FilledRect>(page.paint(fill)).front().rect,
                  *page.ui.rect(fill));
        // Slot 3 holds the moving fraction. Going evenly from 0 to 0.5 over 100 ms, it stands at
        // 0.25 after 50 ms.
        AnimatedValue::animate(UiInternal::hooks(page.ui).entry(fill), fill, slot_key(3), 0.0f, 0.5f,
                               Motion::timed(100ms, Easing::linear), false, t0);
        page.at(50ms);
        const auto drawn = commands_of<DrawCommand::FilledRect>(page.paint(fill));
        ASSERT_EQ(drawn.size(), 1u) << rtl;
        // 0.25 of 280 is 70, taken from the parent's content and not from the bar's own 140. Left
        // to right it starts at 10; right to left it ends at 290 and so starts at 220.
        EXPECT_FLOAT_EQ(drawn[0].rect.width, 0.25f * 280) << rtl;
        EXPECT_FLOAT_EQ(drawn[0].rect.x, rtl ? inner.x + 290 - 70 : inner.x + 10) << rtl;
    }
}

TEST(ImageTint, AHoveredLinkButtonTintsItsImage) {
    struct Case {
        const char* name;
        bool link_style;
        std::uint8_t variant;
        bool hovered;
        bool disabled_between;
        std::optional<Rgba> own;
        Rgba Palette::*want;  // null: `own`, else white
    };
    const Rgba own{0.1f, 0.2f, 0.3f, 1};
    // The tint takes the hover accent only under a hovered link button of variant 0, and then it
    // wins even over the image's own colour, as the second case shows. In the other cases the own
    // colour stays, or white when there is none.
    const Case cases[] = {
        {"hovered link", true, 0, true, false, std::nullopt, &Palette::accent_hover},
        {"through a disabled button", true, 0, true, true, own, &Palette::accent_hover},
        {"not hovered", true, 0, false, false, own, nullptr},
        {"accent link", true, 1, true, false, std::nullopt, nullptr},
        {"plain button", false, 0, true, false, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        Page page;
        Style link = sized(100, 40);
        link.link_style = c.link_style;
        link.variant = c.variant;
        const WidgetId button = page.ui.add(page.root, ButtonContent{""}, link);
        Style inner = sized(50, 30);
        inner.disabled = true;
        // A disabled button between image and link must not end the search for the hovered link;
        // the other cases put a plain panel there.
        const WidgetId holder = c.disabled_between
                                    ? page.ui.add(button, ButtonContent{""}, inner)
                                    : page.ui.panel(button, sized(50, 30));
        Style image_style = sized(20, 20);
        image_style.text_color = c.own;
        const WidgetId image = page.ui.add(holder, ImageContent{1, 2}, image_style);
        page.lay_out();
        // The button is marked as hovered, not the image, so the tint has to be found by going up
        // from the image.
        if (c.hovered) UiInternal::pointer(page.ui).hovered = button;
        // A member pointer names the colour, so it is read from this page's theme and not copied
        // into the table.
        const Rgba want = c.want ? page.ui.theme().palette.*c.want
                                 : c.own.value_or(Rgba{1, 1, 1, 1});
        EXPECT_EQ(UiInternal::image_tint(page.ui, image), want) << c.name;
    }
}

TEST(SlidingSelection, MidWayTheIndicatorIsPaintedInPiecesOverTheItems) {
    Page page;
    Style row = sized(300, 40);
    row.layout.flex_direction = StyleLayout::Direction::row;
    row.background_kind = 5;
    const WidgetId container = page.ui.panel(page.root, row);
    WidgetId items[3];
    for (int i = 0; i < 3; ++i) {
        Style item = sized(100, 40);
        item.background_kind = i == 2 ? 1 : 7;
        item.background = i == 2 ? Rgba{0, 0, 1, 1} : Rgba{0.5f, 0.5f, 0.5f, 1};
        items[i] = page.ui.panel(container, item);
    }
    page.lay_out();
    // All three count as items, though the selected one has a different background kind from the
    // other two.
    ASSERT_EQ(UiInternal::indicator_items(page.ui, container).size(), 3u);
    // The selection slides from item 1 to item 2; halfway it stands at 1.5. The layout pass
    // already stood the indicator on item 2, so it starts over from item 1.
    WidgetHooks::remove(UiInternal::hooks(page.ui).entry(container), slot_key(4));
    AnimatedValue::animate(UiInternal::hooks(page.ui).entry(container), container, slot_key(4), 1.0f, 2.0f,
                           Motion::timed(100ms, Easing::linear), false, t0);
    page.at(50ms);
    const Rect a = *page.ui.rect(items[1]);
    const Rect b = *page.ui.rect(items[2]);
    // At 1.5 the indicator is the plain average of both rects. Items 100 wide side by side from 0
    // span 100 to 200 and 200 to 300, so it spans 150 to 250.
    const Rect mean{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.width + b.width) / 2,
                    (a.height + b.height) / 2};

    const PaintList list = page.paint(container);
    const auto clips = commands_of<DrawCommand::PushClip>(list);
    // Item 0 isn't touched by the indicator and gets no clip. Each of the other two clips to its
    // own rect.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].rect, a);
    EXPECT_EQ(clips[1].rect, b);
    // In each covered item: its own background, then the clipped indicator.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].tag() != 9) continue;
        ASSERT_GE(i, 1u);
        EXPECT_EQ(list[i - 1].tag(), 1u);
        const auto* indicator = std::get_if<DrawCommand::Box>(&list[i + 1].value);
        ASSERT_NE(indicator, nullptr);
        // Each piece draws the whole indicator and leaves the cutting to the clip, so both pieces
        // have the same rect and join at the items' shared edge.
        EXPECT_EQ(indicator->rect, mean);
        EXPECT_EQ(list[i + 2].tag(), 10u);
    }
}

TEST(SlidingSelection, TheIndicatorTakesTheBorderItsItemsTransitionHeadsFor) {
    Page page;
    Style row = sized(300, 40);
    row.layout.flex_direction = StyleLayout::Direction::row;
    row.background_kind = 5;
    const WidgetId container = page.ui.panel(page.root, row);
    Style edged = sized(100, 40);
    edged.background_kind = 7;
    edged.border_width = 2;
    edged.border_color = Rgba{1, 0, 0, 1};
    edged.transition_motion = Motion::timed(100ms, Easing::linear);
    const WidgetId from = page.ui.panel(container, edged);
    Style selected = sized(100, 40);
    selected.background_kind = 1;
    page.ui.panel(container, selected);
    page.lay_out();

    // The item's border turns blue over 100 ms while the selection slides away from it.
    Style blue = edged;
    blue.border_color = Rgba{0, 0, 1, 1};
    // Passing the old style lets the border start its transition. The next line records the blue
    // style as the node's effective one, which is where the transition is heading.
    page.ui.apply_style(from, blue, &edged);
    page.ui.node(from).build.effective_style = blue;
    WidgetHooks::remove(UiInternal::hooks(page.ui).entry(container), slot_key(4));
    AnimatedValue::animate(UiInternal::hooks(page.ui).entry(container), container, slot_key(4), 0.0f, 1.0f,
                           Motion::timed(100ms, Easing::linear), false, t0);
    // A quarter of the way the indicator covers parts of both items, so two pieces are painted.
    page.at(25ms);
    page.lay_out();
    // The border must still be on its way here; had it already arrived, the check below could not
    // tell the colour it heads for from the one it shows.
    ASSERT_NE(page.ui.node(from).border_color, blue.border_color);

    const PaintList list = page.paint(container);
    std::size_t indicators = 0;
    // Stops one short of the end because the command after each clip is read too.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const auto* clip = std::get_if<DrawCommand::PushClip>(&list[i].value);
        if (!clip) continue;
        const auto* indicator = std::get_if<DrawCommand::Box>(&list[i + 1].value);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->border_color, blue.border_color);
        EXPECT_EQ(indicator->border_width, 2.0f);
        ++indicators;
    }
    // Without this count the test would also pass if no indicator were painted at all.
    EXPECT_EQ(indicators, 2u);
}

TEST(SlidingSelection, LabelsTakeTheIndicatorsLabelColourByHowMuchItCovers) {
    Page page;
    Style row = sized(300, 40);
    row.layout.flex_direction = StyleLayout::Direction::row;
    row.background_kind = 5;
    const WidgetId container = page.ui.panel(page.root, row);
    Style item = sized(100, 40);
    item.background_kind = 7;
    const WidgetId first = page.ui.add(container, ButtonContent{"a"}, item);
    item.background_kind = 4;
    const WidgetId other_kind = page.ui.add(container, ButtonContent{"b"}, item);
    page.lay_out();
    const Rect r = *page.ui.rect(first);
    const Rgba black{0, 0, 0, 1};
    const Rgba white{1, 1, 1, 1};
    struct Case {
        const char* name;
        std::uint8_t state;
        WidgetId item;
        float covered;  // of the first item's width, from its left
        Rgba want;
    };
    const Case cases[] = {
        {"half covered", 1, first, 0.5f, Rgba{0.5f, 0.5f, 0.5f, 1}},
        {"wholly covered", 1, first, 1.0f, white},
        {"uncovered", 1, first, 0.0f, black},
        {"no button look", 0, first, 1.0f, black},
        {"not an item", 1, other_kind, 1.0f, black},
    };
    for (const Case& c : cases) {
        // The indicator is set up by hand, without painting, and reset for each case so nothing
        // carries over from the one before.
        SlidingIndicator& indicator = UiInternal::paint_state(page.ui).indicator;
        indicator = SlidingIndicator{};
        indicator.state = c.state;
        indicator.container = container;
        indicator.label = white;
        // Keeps the item's width and shifts right by the uncovered share. On an item 100 wide, 0.5
        // shifts it by 50 and leaves 50 overlapping, while 0 shifts it by 100 so that only the
        // edges touch.
        indicator.rect = Rect{r.x + r.width * (1.0f - c.covered), r.y, r.width, r.height};
        const Rgba got = UiInternal::indicator_text_color(page.ui, c.item, black);
        // Black, white and the grey between them have equal channels, so red speaks for green and
        // blue.
        EXPECT_NEAR(got.r, c.want.r, 1e-6f) << c.name;
        EXPECT_NEAR(got.a, c.want.a, 1e-6f) << c.name;
    }
}

}  // namespace
}  // namespace vorla
