/*
 * Removes widgets from a small family tree and checks that nothing in the Ui still refers to them.
 * A removal takes the whole subtree, so the tests look at the widget tree, the flex tree, the side
 * tables, the focus and input references, the layers and the queue of pending events. Several
 * tests fill these tables by hand first, because an empty table would pass without proving
 * anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;

// root
//   a
//     a1, a2
//   b
//   c
struct Family {
    // The order of declaration matters: each widget's initialiser uses the parent declared above
    // it.
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(Style{});
    WidgetId a = ui.panel(root, Style{});
    WidgetId a1 = ui.label(a, "a1", Style{});
    WidgetId a2 = ui.label(a, "a2", Style{});
    WidgetId b = ui.panel(root, Style{});
    WidgetId c = ui.panel(root, Style{});

    // Reads the children from the flex tree and maps them back to widgets, so a test can check
    // that both trees agree after a removal.
    std::vector<WidgetId> layout_children(WidgetId parent) {
        std::vector<WidgetId> out;
        for (const flex::NodeId child : UiInternal::layout_tree(ui).children(ui.node(parent).layout_node))
            out.push_back(UiInternal::layout_tree(ui).widget(LayoutTree::handle(child)));
        return out;
    }
};

// This widget and the hook below do nothing. They exist to occupy an entry in their side tables.
struct Probe : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};
struct Hook : WidgetHook {
    bool is_running() const override { return true; }
    bool advance(Instant) override { return false; }
    void finish() override {}
};

TEST(WidgetRemoval, AWidgetGoesWithItsSubtreeAndItsParentKeepsTheRest) {
    Family f;
    const std::uint32_t before = f.ui.live_widgets();
    // The list names a twice, and a2 although it lies inside a. Four different widgets go, a, a1,
    // a2 and c, so the count falls by exactly four.
    f.ui.remove(std::vector{f.a2, f.a, f.c, f.a});
    for (const WidgetId gone : {f.a, f.a1, f.a2, f.c})
        EXPECT_FALSE(f.ui.contains(gone));
    EXPECT_EQ(f.ui.live_widgets(), before - 4);
    EXPECT_THAT(f.ui.children(f.root), ElementsAre(f.b));
    EXPECT_THAT(f.layout_children(f.root), ElementsAre(f.b));

    // The slot freed last is taken first, two generations on.
    const WidgetId next = f.ui.panel(f.root, Style{});
    // The higher generation keeps an old id from matching the new widget in the same slot.
    EXPECT_EQ(next.generation, f.c.generation + 2);
    EXPECT_EQ(next.slot, f.c.slot);
}

// An empty list, an id already removed and the none id must all leave the frame flags down. Of the
// family's six widgets, five remain after the first removal.
TEST(WidgetRemoval, NothingLiveToRemoveChangesNothing) {
    Family f;
    f.ui.remove(f.b);
    const WidgetId stale = f.b;
    for (const std::vector<WidgetId>& ids :
         {std::vector<WidgetId>{}, std::vector{stale}, std::vector{WidgetId::none(), stale}}) {
        f.ui.frame_flags() = FrameFlags{false, false, false, false};
        f.ui.remove(ids);
        EXPECT_FALSE(f.ui.frame_flags().needs_frame);
        EXPECT_FALSE(f.ui.frame_flags().needs_layout);
        EXPECT_EQ(f.ui.live_widgets(), 5u);
    }
}

TEST(WidgetRemoval, EveryTableAndReferenceForgetsTheRemovedWidgets) {
    Family f;
    Ui& ui = f.ui;
    const WidgetId custom = ui.custom(f.a, Style{}, Probe());
    // The slider is there for drag_handles and the padded panel for safe_area; both lists must be
    // empty after the removal.
    const WidgetId slider = ui.slider(f.a, 0, 0, 1, Style{});
    Style safe;
    safe.safe_area_sides.top = true;
    const WidgetId padded = ui.panel(f.a, safe);
    const WidgetId popup = ui.popup_at(0, 0, Style{});
    UiInternal::hooks(ui).entry(f.a1).push_back(HookEntry{1, std::make_unique<Hook>()});
    UiInternal::layout_pass_state(ui).rects.entry(f.a1) = Rect{1, 2, 3, 4};
    ui.set_focus(f.a2);
    UiInternal::input_refs(ui).last_press = LastPress{Instant{}, f.a1, 2};
    UiInternal::input_refs(ui).last_changed_field = f.a2;
    UiInternal::layers(ui).tooltip = popup;

    // The popup isn't part of a's subtree, so it is named separately.
    ui.remove(std::vector{f.a, popup});
    EXPECT_EQ(UiInternal::custom_widgets(ui).live_count(), 0u);
    EXPECT_EQ(ui.custom_widget<Probe>(custom), nullptr);
    EXPECT_EQ(UiInternal::hooks(ui).live_count(), 0u);
    EXPECT_EQ(ui.rect(f.a1), std::nullopt);
    EXPECT_EQ(UiInternal::layout_pass_state(ui).rects.live_count(), 0u);
    EXPECT_EQ(ui.focused(), std::nullopt);
    EXPECT_TRUE(UiInternal::input_refs(ui).last_press.widget.is_none());
    EXPECT_EQ(UiInternal::input_refs(ui).last_changed_field, std::nullopt);
    EXPECT_EQ(UiInternal::layers(ui).tooltip, std::nullopt);
    EXPECT_TRUE(ui.open_popups().empty());
    EXPECT_TRUE(UiInternal::build_state(ui).drag_handles.empty());
    EXPECT_TRUE(UiInternal::build_state(ui).safe_area.empty());
    EXPECT_FALSE(ui.contains(slider) || ui.contains(padded));
}

// Only a is named, but the events of its children a1 and a2 go as well. The rest keep their order.
TEST(WidgetRemoval, PendingEventsNamingARemovedWidgetAreDropped) {
    Family f;
    f.ui.push_pending_event(UiEvent::Click{.widget = f.a1, .modifiers = {}});
    f.ui.push_pending_event(UiEvent::Click{.widget = f.b, .modifiers = {}});
    f.ui.push_pending_event(UiEvent::DragOutcome{.widget = f.a2, .value = 1});
    f.ui.push_pending_event(UiEvent::DismissPopup{f.root});

    f.ui.remove(std::vector{f.a});
    const std::vector<UiEvent> left = f.ui.poll_wakeup();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].payload, UiEvent::Payload(UiEvent::Click{.widget = f.b, .modifiers = {}}));
    EXPECT_EQ(left[1].payload, UiEvent::Payload(UiEvent::DismissPopup{f.root}));
}

// The splitter survives its target: the reference is reset to none and the widget stays in the
// list of drag handles.
TEST(WidgetRemoval, ASplitterWhoseTargetGoesKeepsWorkingWithoutOne) {
    Family f;
    const WidgetId splitter = f.ui.add(f.root, SplitterContent{f.b, 0.5f, 0}, Style{});
    f.ui.remove(f.b);
    EXPECT_TRUE(std::get<SplitterContent>(f.ui.node(splitter).content).target.is_none());
    EXPECT_THAT(UiInternal::build_state(f.ui).drag_handles, ElementsAre(splitter));
}

// Removing the root empties the Ui but leaves it usable, and a new root can be set afterwards.
TEST(WidgetRemoval, TheRootCanGo) {
    Family f;
    f.ui.remove(f.root);
    EXPECT_EQ(f.ui.root(), std::nullopt);
    EXPECT_EQ(f.ui.live_widgets(), 0u);
    const WidgetId again = f.ui.set_root(Style{});
    EXPECT_EQ(f.ui.root(), again);
}

}  // namespace
}  // namespace vorla
