// The tooltip popup the frame upkeep builds once a scheduled tooltip is due: when it shows,
// where and how it is laid out, and what keeps it away.

#include <gtest/gtest.h>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

// A window whose one panel has a tooltip that is already waiting to be shown, as if the pointer
// had just come to rest on it. Tests move the clock on with `at`, which adds to the time so far,
// and then call `lay_out`, which builds the popup once it is due.
struct TooltipWindow : InputWindow {
    WidgetId owner;

    explicit TooltipWindow(float scale = 1.0f) : InputWindow(scale) {
        InputTimings timings = ui.input_timings();
        // Set here so that the times in the tests do not hang on the default delay.
        timings.tooltip_delay = milliseconds(500);
        ui.set_input_timings(timings);
        Style style = placed(100, 100, 50, 20);
        style.tooltip = "Undo the last solve";
        owner = panel(root, style);
        lay_out();
        // Scheduled now, with the pointer resting in the window.
        PointerState& pointer = UiInternal::pointer(ui);
        pointer.inside = true;
        // Pointer positions are in scaled pixels while the style is in logical ones. The point
        // (110, 110) lies inside the panel, which reaches from (100, 100) to (150, 120).
        pointer.position = Point{110 * scale, 110 * scale};
        pointer.tooltip.candidate = owner;
        // The delay counts from here, so the tooltip is due 500 ms on.
        pointer.tooltip.since = clock;
    }
    std::optional<WidgetId> shown() { return UiInternal::layers(ui).tooltip; }
};

// Nothing shows after 499 ms, and one more millisecond brings the popup. Its offset from the
// pointer grows with the scale: at 2 it stands at (244, 256), which is (110 + 12, 110 + 18)
// doubled.
TEST(TooltipPopup, ShowsOnceTheDelayHasPassedBesideThePointer) {
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        TooltipWindow w(scale);
        w.at(milliseconds(499));
        w.lay_out();
        EXPECT_FALSE(w.shown());
        w.at(milliseconds(1));
        w.lay_out();
        ASSERT_TRUE(w.shown());
        const WidgetId popup = *w.shown();
        const std::optional<Rect> box = w.ui.rect(popup);
        ASSERT_TRUE(box);
        EXPECT_FLOAT_EQ(box->x, (110 + 12) * scale);
        EXPECT_FLOAT_EQ(box->y, (110 + 18) * scale);
        const WidgetNode& record = w.ui.node(popup);
        ASSERT_EQ(record.children.size(), 1u);
        const StyleLayout& layout = record.build.given_style.layout;
        // The given style stays in logical pixels, so the same numbers hold at both scales.
        EXPECT_EQ(layout.max_size.width, StyleLength::px(320));
        EXPECT_EQ(layout.padding, (StyleEdges{StyleLength::px(8), StyleLength::px(8),
                                              StyleLength::px(4), StyleLength::px(4)}));
        EXPECT_TRUE(UiInternal::pointer(w.ui).tooltip.warm);
    }
}

// Hiding drops the popup from the layers at once, while a picture of it stays in the leaving list
// until its fade is over.
TEST(TooltipPopup, AHiddenTooltipFadesOutOverTheWindow) {
    TooltipWindow w;
    w.at(milliseconds(500));
    w.lay_out();
    ASSERT_TRUE(w.shown());
    w.ui.paint_frame();  // what the snapshot copies
    w.move(400, 400);
    w.lay_out();
    EXPECT_FALSE(w.shown());
    // A reference to the live list, so the last check sees it after the later layout has emptied
    // it.
    const std::vector<LeavingWidget>& leaving = UiInternal::widget_tables(w.ui).leaving;
    ASSERT_EQ(leaving.size(), 1u);
    EXPECT_TRUE(leaving.front().overlay);
    EXPECT_EQ(leaving.front().end_opacity, 0.0f);
    w.at(milliseconds(1000));
    w.lay_out();
    EXPECT_TRUE(leaving.empty());
}

// Each case breaks one condition, and then 600 ms pass. That is 100 ms more than the delay, so a
// tooltip that stays away is not merely late.
TEST(TooltipPopup, StaysAwayWhileHeldSuppressedOutsideOrGone) {
    struct Case {
        const char* name;
        void (*arrange)(TooltipWindow&);
    };
    const Case cases[] = {
        {"a button held", [](TooltipWindow& w) { UiInternal::pointer(w.ui).pressed = w.owner; }},
        {"pointer outside", [](TooltipWindow& w) { UiInternal::pointer(w.ui).inside = false; }},
        {"suppressed", [](TooltipWindow& w) { UiInternal::pointer(w.ui).tooltip.suppressed = true; }},
        {"owner removed", [](TooltipWindow& w) { w.ui.remove(w.owner); }},
        {"no text", [](TooltipWindow& w) { w.ui.set_tooltip(w.owner, std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TooltipWindow w;
        c.arrange(w);
        w.at(milliseconds(600));
        w.lay_out();
        EXPECT_FALSE(w.shown());
    }
}

TEST(TooltipPopup, AnErrorTextShowsWhenTheWidgetHasNoTooltip) {
    TooltipWindow w;
    w.ui.set_tooltip(w.owner, std::nullopt);
    w.ui.set_error_text(w.owner, "Not a time");
    w.at(milliseconds(500));
    w.lay_out();
    ASSERT_TRUE(w.shown());
    // The popup's one child is the label that holds its text.
    const WidgetId label = w.ui.node(*w.shown()).children.front();
    EXPECT_EQ(std::get<LabelContent>(w.ui.node(label).content).text, "Not a time");
}

// The inner panel fills the same box as its owner, so the pointer at (110, 110) meets it first.
// With its own text cleared it must not swallow the hover, and the owner's tooltip is scheduled
// instead.
TEST(TooltipPopup, AWidgetWhoseTooltipWasClearedLeavesTheHoverToTheOwnerAbove) {
    TooltipWindow w;
    Style style = placed(0, 0, 50, 20);
    style.tooltip = "Inner";
    const WidgetId inner = w.panel(w.owner, style);
    w.ui.set_tooltip(inner, std::nullopt);
    w.lay_out();
    // The fixture wrote the candidate in by hand, so a real move is needed to make the Ui choose
    // one itself.
    w.move(110, 110);
    EXPECT_EQ(UiInternal::pointer(w.ui).tooltip.candidate, w.owner);
    w.at(milliseconds(500));
    w.lay_out();
    ASSERT_TRUE(w.shown());
    const WidgetId label = w.ui.node(*w.shown()).children.front();
    EXPECT_EQ(std::get<LabelContent>(w.ui.node(label).content).text, "Undo the last solve");
}

// The second owner starts at x 160, ten pixels right of the first. The move from 110 to 170 is one
// event, so the Ui sees no point in the gap unless `between` sends one. Empty space, a press or
// leaving the window each break the chain, and the next tooltip fades in again.
TEST(TooltipPopup, FadesInUnlessThePointerWentStraightOnFromAShownOne) {
    struct Case {
        const char* name;
        void (*between)(TooltipWindow&);
        bool fades;
    };
    const Case cases[] = {
        {"straight to the next owner", [](TooltipWindow&) {}, false},
        {"through empty space", [](TooltipWindow& w) { w.move(400, 400); }, true},
        {"after a press", [](TooltipWindow& w) { w.press(); w.release(); }, true},
        {"after leaving the window", [](TooltipWindow& w) { w.send(InputEvent::PointerLeft{}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TooltipWindow w;
        Style style = placed(160, 100, 50, 20);
        style.tooltip = "Delete the last solve";
        w.panel(w.root, style);
        w.lay_out();
        w.at(milliseconds(500));
        w.lay_out();
        ASSERT_TRUE(w.shown());
        c.between(w);
        w.move(170, 110);
        w.at(milliseconds(500));
        w.lay_out();
        ASSERT_TRUE(w.shown());
        // The slot is an optional: a value there means that the popup was given an appear
        // transition.
        const auto& appear = w.ui.node(*w.shown()).build.given_style.transitions[static_cast<std::size_t>(
            TransitionSlot::appear)];
        EXPECT_EQ(appear.has_value(), c.fades);
    }
}

}  // namespace
}  // namespace vorla::testing
