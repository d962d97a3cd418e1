/*
 * Checks how a Ui keeps custom widgets and drives them through layout, events and painting. The
 * widget's value lives in a side table, apart from its node, and is reached by id and exact type.
 * Probe notes what each call hands it and answers events as a test has told it; Fixture puts one
 * Probe under a root and can write its rect directly, without a layout pass. A test must give the
 * Probe its Ui before any event reaches it. Frame flags and the layout tree's clean state then
 * show what each call asked for, and the death tests cover misuse that stops the program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// A stand-in for the painter, which only passes through here.

namespace {

using ::testing::HasSubstr;

const InputEvent any_event = InputEvent::FocusGained{};

// Records what the Ui hands it, and answers events as told.
struct Probe : CustomWidget {
    int tag = 0;
    // Has to be set before an event arrives, because event() looks itself up through it.
    Ui* ui = nullptr;
    bool answer = true;
    bool ask_layout = false;
    std::vector<Rect> layouts;
    std::optional<EventContext> seen;
    bool reachable_during_event = true;
    std::optional<Rect> painted;
    bool painted_focused = false;
    float line_height = 0.0f;

    explicit Probe(int t) : tag(t) {}
    void layout(const Rect& rect, const LayoutContext& context) override {
        layouts.push_back(rect);
        line_height = context.line_height;
    }
    void paint(Painter&, const Rect& rect, const PaintContext& context) override {
        painted = rect;
        painted_focused = context.focused;
    }
    bool event(const InputEvent&, EventContext& context) override {
        // Copied before request_layout is written below, so the tests see the context just as the
        // Ui passed it in.
        seen = context;
        reachable_during_event = ui->custom_widget<Probe>(context.id) != nullptr;
        context.request_layout = ask_layout;
        return answer;
    }
};

// A second type for asking with the wrong type. It overrides paint alone, so layout and events
// keep the base class's behaviour.
struct Other : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

struct Fixture {
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(Style{});
    WidgetId id = ui.custom(root, Style{}, Probe(1));
    // Looking a widget up has a side effect: it raises needs_layout. Tests that check the flags
    // therefore reset them after their last use of probe().
    Probe& probe() { return *ui.custom_widget<Probe>(id); }
    // Stores the rect in physical pixels, as a layout pass would; events see it divided by the
    // scale factor.
    void lay_out(Rect rect) { UiInternal::layout_pass_state(ui).rects.entry(id) = rect; }
    // Whether the last layout still holds: marking any node dirty clears its ancestors'.
    bool clean() { return UiInternal::layout_tree(ui).is_clean(ui.node(root).layout_node); }
    void lay_out_engine() {
        ASSERT_TRUE(UiInternal::layout_tree(ui).engine().compute_layout(
            LayoutTree::node_id(ui.node(root).layout_node), 100, 100));
    }
};

TEST(CustomWidgets, TheValueIsReachedByItsOwnTypeOnly) {
    Fixture f;
    EXPECT_EQ(f.probe().tag, 1);
    EXPECT_EQ(f.ui.custom_widget<Other>(f.id), nullptr);
    EXPECT_EQ(f.ui.custom_widget<Probe>(f.root), nullptr);
    // The same slot with another generation is a stale id and must not reach the widget living
    // there now.
    EXPECT_EQ(f.ui.custom_widget<Probe>(WidgetId{9, f.id.slot}), nullptr);

    f.ui.frame_flags() = FrameFlags{false, false, false, false};
    // Even a look-up that answers null for the wrong type asks for a layout.
    f.ui.custom_widget<Other>(f.id);
    EXPECT_TRUE(f.ui.frame_flags().needs_layout);

    const WidgetId other = f.ui.custom(f.root, Style{}, Other{});
    EXPECT_NE(f.ui.custom_widget<Other>(other), nullptr);
    EXPECT_EQ(f.ui.custom_widget<Probe>(other), nullptr);
    EXPECT_EQ(UiInternal::custom_widgets(f.ui).live_count(), 2u);
    // The node's kind carries no value: the table holds it.
    EXPECT_EQ(std::get<CustomContent>(f.ui.node(other).content).widget, nullptr);

    // Freeing the node has to free the value in the table as well, or the count would stay at 2.
    f.ui.free_node(other);
    EXPECT_EQ(UiInternal::custom_widgets(f.ui).live_count(), 1u);
}

TEST(CustomWidgets, AWidgetNeverLaidOutGetsNoLayoutAndNoEvents) {
    Fixture f;
    f.ui.layout_custom();
    EXPECT_TRUE(f.probe().layouts.empty());
    // Told to answer false, so the true that comes back below can't be the Probe's: the event
    // never got to it.
    f.probe().answer = false;
    EXPECT_TRUE(f.ui.send_custom_event(f.id, any_event, CustomInput::other));
    EXPECT_FALSE(f.probe().seen);
    EXPECT_TRUE(f.ui.send_custom_event(f.root, any_event, CustomInput::other));  // no value at all
}

TEST(CustomWidgets, LaidOutWidgetsLayOutTheirInside) {
    Fixture f;
    f.lay_out(Rect{10, 20, 30, 40});
    f.ui.layout_custom();
    ASSERT_EQ(f.probe().layouts.size(), 1u);
    EXPECT_EQ(f.probe().layouts[0], (Rect{10, 20, 30, 40}));
    // 15 * 4 / 3 = 20, the line height handed to the widget.
    EXPECT_FLOAT_EQ(f.probe().line_height, 15.0f * 4.0f / 3.0f);
}

TEST(CustomWidgets, EventsSeeLogicalPixelsAndTheWidgetOutOfTheTable) {
    Fixture f;
    f.ui.set_scale_factor(2.0f);
    f.lay_out(Rect{10, 20, 30, 40});
    f.probe().ui = &f.ui;
    // The click count goes only to the widget that was pressed last. Once the last press names the
    // root, further down, the same widget sees 0.
    UiInternal::input_refs(f.ui).last_press = LastPress{Instant{}, f.id, 2};
    UiInternal::input_refs(f.ui).modifiers.shift = true;

    EXPECT_TRUE(f.ui.send_custom_event(f.id, any_event, CustomInput::other));
    ASSERT_TRUE(f.probe().seen);
    const EventContext& seen = *f.probe().seen;
    // At a scale of 2 the stored (10, 20, 30, 40) halves to (5, 10, 15, 20).
    EXPECT_EQ(seen.rect, (Rect{5, 10, 15, 20}));
    EXPECT_EQ(seen.id, f.id);
    EXPECT_EQ(seen.click_count, 2u);
    EXPECT_TRUE(seen.modifiers.shift);
    EXPECT_EQ(seen.scale_factor, 2.0f);
    EXPECT_FALSE(seen.request_layout);
    EXPECT_FALSE(f.probe().reachable_during_event);

    UiInternal::input_refs(f.ui).last_press.widget = f.root;
    f.ui.send_custom_event(f.id, any_event, CustomInput::other);
    EXPECT_EQ(f.probe().seen->click_count, 0u);
}

TEST(CustomWidgets, ConsumedEventsAndLayoutRequestsAskForANewLayout) {
    Fixture f;
    f.lay_out(Rect{0, 0, 10, 10});
    // Needed first, so that the tree starts out clean and a later dirty mark can be noticed.
    f.lay_out_engine();
    f.probe().ui = &f.ui;
    f.probe().answer = false;
    f.ui.frame_flags() = FrameFlags{false, false, false, false};
    EXPECT_FALSE(f.ui.send_custom_event(f.id, any_event, CustomInput::other));
    EXPECT_TRUE(f.ui.frame_flags().needs_layout);
    EXPECT_TRUE(f.clean());  // asked for a pass, not for measuring again

    f.probe().answer = true;
    f.probe().ask_layout = true;
    // Reset only after the two probe() calls, which raise the flag themselves.
    f.ui.frame_flags() = FrameFlags{false, false, false, false};
    EXPECT_TRUE(f.ui.send_custom_event(f.id, any_event, CustomInput::other));
    EXPECT_TRUE(f.ui.frame_flags().needs_layout);
    // A layout request from the widget marks its node dirty, which clears the root's clean state
    // as well, so sizes are measured again.
    EXPECT_FALSE(f.clean());
}

TEST(CustomWidgets, PaintGetsTheRectAndTheFocus) {
    Fixture f;
    PaintList list;
    bool keep_painting = false;
    Painter painter(list, 1.0f, keep_painting);
    f.ui.set_focus(f.id);
    // Painting uses the rect passed in; this fixture never stored one for the widget.
    f.ui.paint_custom(f.id, Rect{1, 2, 3, 4}, painter);
    EXPECT_EQ(f.probe().painted, (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(f.probe().painted_focused);
    f.ui.paint_custom(f.root, Rect{}, painter);  // no value: nothing to paint
}

TEST(CustomWidgetsDeathTest, TheFontLockIsTakenOncePerThread) {
    Fixture f;
    // Has to be a named guard, so that the lock is still held when layout_custom takes it a second
    // time.
    const FontSystemGuard held = f.ui.lock_fonts();
    EXPECT_DEATH(f.ui.layout_custom(),
                 HasSubstr("the fonts were locked twice on one thread; drop a font system guard "
                           "first"));
}

TEST(CustomWidgetsDeathTest, MarkingAStaleWidgetStops) {
    Fixture f;
    // The id is built generation first, 7 then 30, while the message names the slot first: 30v7.
    EXPECT_DEATH(f.ui.mark_layout_dirty(WidgetId{7, 30}),
                 HasSubstr("WidgetId(30v7) is not a widget of this Ui"));
}

}  // namespace
}  // namespace vorla
