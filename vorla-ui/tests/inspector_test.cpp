/*
 * Drives an Inspector over a small laid-out window and checks its frame counters, highlight boxes,
 * widget tree, event routing and pick mode. Events go through the inspector first and reach the
 * window if it lets them pass; update then brings the panel's own Ui in line with the state those
 * events left. The probe reads that state, or sets it directly where the events leading to it
 * don't matter. Tests that read panel rects, labels or expanded rows therefore need an update
 * after the change they look at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/inspector/inspector.hpp"
#include "vorla-ui/tests/inspector_probe.hpp"
#include "vorla-ui/tests/tree_view_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::placed;

const Chord toggle{Key::character('i'), {}};

// An inspected window of 800 × 600 with two nested boxes, and its inspector; `route` gives an
// event to the inspector first and to the window when it passes, as the window host does.
struct Inspected {
    // The order of these members matters: the inspector is built from window.ui, and the probe
    // keeps a reference to the inspector. A copied fixture would have a probe that still refers to
    // the first one's inspector.
    testing::InputWindow window;
    Inspector inspector{window.ui};
    InspectorProbe probe{inspector};
    WidgetId outer;
    WidgetId inner;

    Inspected() {
        inspector.options.toggle_chord = toggle;
        Style clickable = placed(10, 10, 200, 200);
        clickable.clickable = true;
        outer = window.panel(window.root, clickable);
        // The position is relative to outer, so inner spans 20 to 70 on both axes of the window.
        // That is why the tests find inner at (30, 30) and outer at (100, 150).
        inner = window.clickable(outer, placed(10, 10, 50, 50));
        window.lay_out();
    }

    // Returns true when the event went on to the window and false when the inspector consumed it.
    // The event is moved only after the inspector has looked at it.
    bool route(InputEvent event) {
        const bool pass = inspector.handle_event(window.ui, event);
        if (pass) window.send(std::move(event));
        return pass;
    }
    bool key(Key key) { return route(InputEvent::Key{key, true, false}); }
    bool move(float x, float y) { return route(InputEvent::PointerMoved{x, y}); }
    bool press(std::uint8_t button) { return route(InputEvent::PointerButton{true, button}); }
    void update() { inspector.update(window.ui, 800.0f, 600.0f); }
    // The key flips the open state, and the update builds and lays out the panel. Calling this on
    // an open panel closes it.
    void open() {
        key(toggle.key);
        update();
    }
    TreeView& tree() { return probe.tree(); }
    bool expanded(WidgetId id) {
        return TreeViewProbe{tree()}.expanded().contains(packed_widget_id(id));
    }
};

// The layout in the fixture's constructor is work done before the first update, so it is counted
// there. With nothing done in between, the second update reports zeros.
TEST(InspectorCounters, TheFirstUpdateReportsWorkSinceCreationThenOnlyNewWork) {
    Inspected s;
    s.update();
    EXPECT_GE(s.probe.last_frame()[UiCounters::layouts], 1u);
    s.update();
    EXPECT_EQ(s.probe.last_frame(), UiCounters{});
    // The remembered counts are now far above the real ones; the difference must stop at zero
    // instead of wrapping round.
    s.probe.counters_seen().values.fill(1'000'000);
    s.update();
    EXPECT_EQ(s.probe.last_frame(), UiCounters{});
}

TEST(InspectorCounters, StatisticsTextNamesFiveEntries) {
    Inspected s;
    // The values all differ, so a mixed-up entry shows in the text: index 2 holds the 1 layout and
    // index 0 the 2 hit tests. The values 11 to 14 belong to entries the text leaves out.
    s.probe.last_frame() = UiCounters{{2, 11, 1, 12, 5, 13, 7, 9, 14}};
    EXPECT_EQ(s.inspector.statistics_text(),
              "Last frame: 1 layouts, 5 shapes, 2 hit tests, 7 painted, 9 commands");
    Ui empty{Fonts()};
    EXPECT_EQ(s.inspector.widget_count_text(empty), "0 widgets");
    EXPECT_EQ(s.inspector.widget_count_text(s.window.ui), "3 widgets");
}

TEST(InspectorHighlights, BoxesForSelectedAndHoveredBeforeThePanel) {
    Inspected s;
    EXPECT_TRUE(s.inspector.highlights(s.window.ui).empty());
    s.open();
    // Selected and hovered name the same widget, yet both boxes are expected, the selected one
    // first. The third command or later belongs to the panel.
    s.probe.selected() = s.inner;
    s.probe.hovered() = s.inner;
    const PaintList list = s.inspector.highlights(s.window.ui);
    ASSERT_GE(list.size(), 3u);
    const Palette& palette = Theme::default_theme().palette;
    const std::vector<Rgba> colours{palette.accent, palette.info};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* box = std::get_if<DrawCommand::Box>(&list[i].value);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->rect, *s.window.ui.rect(s.inner));
        EXPECT_EQ(box->border_color, colours[i]);
        EXPECT_FLOAT_EQ(box->fill.a, 0.12f);
        EXPECT_EQ(box->radii, (CornerRadii{0, 0, 0, 0}));
        EXPECT_EQ(box->border_width, 2.0f);
    }
    // The tolerance of 0.002 is about half of one 8-bit colour step, 1/255.
    const std::vector<std::pair<Rgba, Rgba>> defaults{
        {palette.accent, {0.302f, 0.553f, 0.949f, 1.0f}},
        {palette.info, {0.4f, 0.651f, 1.0f, 1.0f}}};
    for (const auto& [colour, expected] : defaults) {
        EXPECT_NEAR(colour.r, expected.r, 0.002f);
        EXPECT_NEAR(colour.g, expected.g, 0.002f);
        EXPECT_NEAR(colour.b, expected.b, 0.002f);
    }

    // A widget without a recorded rect gets no box.
    s.probe.selected() = s.window.panel(s.window.root, {});
    s.probe.hovered() = WidgetId{};
    const PaintList unlaid = s.inspector.highlights(s.window.ui);
    // With no box drawn, the first command may be the panel's own, so the check rejects just a box
    // with the accent border.
    EXPECT_TRUE(unlaid.empty() || !std::holds_alternative<DrawCommand::Box>(unlaid[0].value) ||
                std::get<DrawCommand::Box>(unlaid[0].value).border_color != palette.accent);
}

// The expected widths fit twice the scale, rounded, with a floor of 1: 1.25 gives 2.5 and so 3,
// while 0.2 gives 0.4, which would round to 0 and is raised to 1.
TEST(InspectorHighlights, BorderWidthFollowsTheScale) {
    const std::vector<std::pair<float, float>> cases{{1.0f, 2}, {1.25f, 3}, {0.25f, 1}, {0.2f, 1}};
    for (const auto& [scale, width] : cases)
        EXPECT_EQ(highlight_border_width(scale), width) << scale;
}

TEST(InspectorTree, RootsAreExpandedOnceAndTheUsersCollapseStays) {
    // A Ui without a root must survive an update with the panel open and leave the tree without
    // rows.
    Ui bare{Fonts()};
    Inspector empty(bare);
    InspectorProbe empty_probe{empty};
    empty_probe.open() = true;
    empty.update(bare, 800, 600);
    EXPECT_TRUE(empty_probe.tree().rows().empty());

    Inspected s;
    s.open();
    EXPECT_TRUE(s.expanded(s.window.root));
    EXPECT_FALSE(s.expanded(s.outer));
    // Collapses the root as a user would; the next update must not open it again.
    s.probe.tree().toggle(packed_widget_id(s.window.root));
    s.update();
    EXPECT_FALSE(s.expanded(s.window.root));

    // A new root has an id the inspector hasn't expanded yet, so it gets its own first expansion.
    const WidgetId other = s.window.ui.set_root({});
    s.update();
    EXPECT_TRUE(s.expanded(other));
}

TEST(InspectorTree, APickExpandsTheAncestorsOnlyAndAGoneSelectionIsDropped) {
    Inspected s;
    s.open();
    s.probe.selected() = s.inner;
    s.update();
    EXPECT_FALSE(s.expanded(s.outer));  // a selection from the tree expands nothing

    // This is the flag a pick sets. It makes the next update open the path down to the selection,
    // here outer, without opening the selected widget itself.
    s.probe.reveal_selected() = true;
    s.update();
    EXPECT_TRUE(s.expanded(s.outer));
    EXPECT_FALSE(s.expanded(s.inner));
    EXPECT_EQ(s.tree().current_item(), packed_widget_id(s.inner));

    s.window.ui.remove(s.inner);
    s.window.lay_out();
    s.update();
    // The update finds that the selected widget is gone and resets the selection to the null id,
    // so no accent box may follow.
    EXPECT_EQ(s.probe.selected(), WidgetId{});
    const PaintList after = s.inspector.highlights(s.window.ui);
    ASSERT_FALSE(after.empty());
    const auto* first = std::get_if<DrawCommand::Box>(&after[0].value);
    EXPECT_TRUE(first == nullptr || first->border_color != Theme::default_theme().palette.accent);
}

// The panel has a Ui of its own, so the window's theme and scale reach it through update.
TEST(InspectorTree, ANewThemeOrScaleReachesThePanel) {
    Inspected s;
    s.open();
    Theme theme = Theme::default_theme();
    theme.palette.accent = Rgba{1, 0, 0, 1};
    s.window.ui.set_theme(theme);
    s.window.ui.set_scale_factor(1.5f);
    s.update();
    EXPECT_EQ(s.probe.ui().theme().palette.accent, theme.palette.accent);
    EXPECT_EQ(s.probe.ui().scale_factor(), 1.5f);
}

TEST(InspectorRouting, TheChordOpensAndClosesAndIsConsumed) {
    Inspected s;
    EXPECT_TRUE(s.key(Key::character('j')));
    EXPECT_FALSE(s.key(toggle.key));
    EXPECT_TRUE(s.probe.open());
    EXPECT_FALSE(s.key(toggle.key));
    EXPECT_FALSE(s.probe.open());

    // This inspector keeps its default options, so the same key passes through to the window.
    Inspector silent(s.window.ui);
    EXPECT_TRUE(silent.handle_event(s.window.ui, InputEvent::Key{toggle.key, true, false}));
}

// The panel's rect is half-open: its left and top edges belong to it, its right and bottom edges
// don't. A move inside is consumed, hence the negated comparison.
TEST(InspectorRouting, ThePanelTakesPointsFromItsLeftAndTopEdges) {
    Inspected s;
    s.open();
    const Rect panel = *s.probe.ui().rect(s.probe.panel_root());
    EXPECT_EQ(panel.x, 420.0f);
    struct Case {
        float x, y;
        bool inside;
    };
    const std::vector<Case> cases{{panel.x, 10, true},
                                  {panel.x - 0.5f, 10, false},
                                  {panel.x + 10, panel.y, true},
                                  {panel.x + panel.width, 10, false},
                                  {panel.x + 10, panel.y + panel.height, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.move(c.x, c.y), !c.inside) << c.x << "," << c.y;
        EXPECT_EQ(s.probe.pointer_in_panel(), c.inside);
    }
}

TEST(InspectorRouting, EnteringThePanelEndsTheWindowsHover) {
    Inspected s;
    s.open();
    EXPECT_TRUE(s.move(30, 30));
    EXPECT_EQ(s.window.ui.hovered_widget(), s.inner);
    // The move is consumed, so the window never sees the pointer leave; the inspector has to end
    // the hover itself or inner would stay highlighted.
    EXPECT_FALSE(s.move(500, 300));
    EXPECT_EQ(s.window.ui.hovered_widget(), std::nullopt);
    EXPECT_TRUE(s.move(30, 30));
    EXPECT_FALSE(s.probe.pointer_in_panel());
}

// Reads the button from the panel's Ui. Its label follows the pick mode at an update, so call this
// after one.
std::string pick_label(Inspected& s) {
    return std::get<ButtonContent>(s.probe.ui().node(s.probe.pick_button()).content).label;
}

// Needs an open panel that was laid out, since it aims 2 units inside the button's rect. The
// closing update refreshes the label.
void click_pick(Inspected& s) {
    const Rect pick = *s.probe.ui().rect(s.probe.pick_button());
    EXPECT_FALSE(s.move(pick.x + 2, pick.y + 2));
    EXPECT_FALSE(s.press(0));
    EXPECT_FALSE(s.route(InputEvent::PointerButton{false, 0}));
    s.update();
}

TEST(InspectorPicking, MovesHoverPrimaryPicksSecondaryIsSwallowed) {
    Inspected s;
    s.open();
    EXPECT_EQ(pick_label(s), "Pick");
    click_pick(s);
    ASSERT_TRUE(s.probe.picking());
    EXPECT_EQ(pick_label(s), "Picking...");

    EXPECT_FALSE(s.move(30, 30));
    EXPECT_EQ(s.probe.hovered(), s.inner);
    EXPECT_EQ(s.window.ui.hovered_widget(), std::nullopt);  // the app saw no move
    EXPECT_FALSE(s.move(100, 150));
    EXPECT_EQ(s.probe.hovered(), s.outer);
    // A secondary press is consumed without ending the pick.
    EXPECT_FALSE(s.press(1));
    EXPECT_TRUE(s.probe.picking());
    // The primary press turns the hovered widget into the selection, clears the hover and asks the
    // next update to reveal it in the tree.
    EXPECT_FALSE(s.press(0));
    EXPECT_FALSE(s.probe.picking());
    EXPECT_EQ(s.probe.selected(), s.outer);
    EXPECT_EQ(s.probe.hovered(), WidgetId{});
    EXPECT_TRUE(s.probe.reveal_selected());
    s.update();
    EXPECT_EQ(pick_label(s), "Pick");
}

TEST(InspectorPicking, EscapeEndsPickingOnlyAndAPressBeforeAnyMoveSelectsNone) {
    Inspected s;
    s.open();
    s.probe.picking() = true;
    EXPECT_FALSE(s.key(Key::named(NamedKey::escape)));
    EXPECT_FALSE(s.probe.picking());
    EXPECT_TRUE(s.probe.open());
    // With picking over, a second Escape is no longer the inspector's and passes to the window,
    // while the panel stays open.
    EXPECT_TRUE(s.key(Key::named(NamedKey::escape)));

    s.probe.selected() = s.inner;
    s.probe.picking() = true;
    // No move came after picking began, so nothing is hovered; the press takes that empty hover
    // and overwrites the earlier selection of inner.
    EXPECT_FALSE(s.press(0));
    EXPECT_FALSE(s.probe.picking());
    EXPECT_EQ(s.probe.selected(), WidgetId{});
}

TEST(InspectorPicking, ClosingOverThePanelEndsItsHover) {
    Inspected s;
    s.open();
    click_pick(s);
    EXPECT_TRUE(s.probe.ui().hovered_widget().has_value());
    // The click left the pointer over the panel. Closing must clear the pick mode, the pointer
    // flag and the panel's own hover together, as no later move over the panel would do it.
    EXPECT_FALSE(s.key(toggle.key));
    EXPECT_FALSE(s.probe.picking());
    EXPECT_FALSE(s.probe.pointer_in_panel());
    EXPECT_EQ(s.probe.ui().hovered_widget(), std::nullopt);
}

TEST(InspectorPicking, ATreeRowOfAGoneWidgetSelectsNone) {
    Inspected s;
    s.open();
    ASSERT_TRUE(s.probe.tree_widgets());
    const ListWidgets& list = s.probe.tree_widgets()->list;
    ASSERT_GE(list.rows.size(), 2u);
    // The root is expanded and comes first, so index 1 is the row of outer.
    const WidgetId row = list.rows[1].widget;
    s.probe.selected() = s.window.root;
    // No update runs between the removal and the click, so the row is still there for a widget
    // that is gone. Starting with the root selected shows that the click clears the selection
    // rather than leaving it alone.
    s.window.ui.remove(s.outer);
    const Rect rect = *s.probe.ui().rect(row);
    EXPECT_FALSE(s.move(rect.x + rect.width - 4, rect.y + 4));
    EXPECT_FALSE(s.press(0));
    EXPECT_FALSE(s.route(InputEvent::PointerButton{false, 0}));
    EXPECT_EQ(s.probe.selected(), WidgetId{});
}

}  // namespace
}  // namespace vorla
