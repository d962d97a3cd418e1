/*
 * Checks a tree view's rows, sorting, filtering, input answers, drag and drop and accessibility
 * output. Some tests call a bare TreeView directly; the others put it in a simulated window, build
 * widgets from it, send it events and compare the TreeEvents it answers with. A toggle changes the
 * tree's rows at once, but the widgets stay as they were until the next build, so the window tests
 * rebuild between steps that look up widgets. State written through the probe bypasses the tree's
 * bookkeeping, so visible_items or sync_selection usually follows before rows or the list's
 * current row are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "access_nodes.hpp"
#include "input_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/tests/tree_view_probe.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/tree_view.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
using testing::placed;

// The id comes first here, although TreeItem itself starts with the label. Setting has_children
// with an empty children list describes an item whose first expansion asks the application for
// children; with both empty the item is a leaf and cannot be toggled.
TreeItem item(std::uint64_t id, std::string label, std::vector<TreeItem> children = {},
              bool has_children = false) {
    return TreeItem{std::move(label), std::move(children), id, has_children};
}

// A (1) with A1 (2) holding A1a (3) and A2 (4, children still to load); B (5), a leaf; C (6),
// children still to load.
std::vector<TreeItem> three_levels() {
    std::vector<TreeItem> items;
    // The top-level order is relied on by position: tests reach C as element 2 and remove B as
    // element 1, so a new root item belongs at the end, if anywhere.
    items.push_back(item(1, "A", {item(2, "A1", {item(3, "A1a")}), item(4, "A2", {}, true)}));
    items.push_back(item(5, "B"));
    items.push_back(item(6, "C", {}, true));
    return items;
}

// The rows as "id@depth", a loading row marked with a star.
std::string rows_text(const TreeView& tree) {
    std::string out;
    for (const TreeRow& row : tree.rows()) {
        if (!out.empty()) out += ' ';
        // A loading row carries the id of the item it loads for, so an expanded C gives "6@0
        // 6*@1": two rows with one id, told apart by the star.
        out += std::to_string(row.id) + (row.loading ? "*" : "") + "@" + std::to_string(row.depth);
    }
    return out;
}

// The second field depends on the kind: here it is the new expanded state, while for a move it is
// the place relative to the target (0 above, 1 below, 2 onto it). The third is the item concerned,
// and the fourth a second id, such as a move's target.
TreeEvent toggled(bool expanded, std::uint64_t id) {
    return {TreeEvent::toggled, static_cast<std::uint8_t>(expanded), id, 0};
}
TreeEvent current(std::uint64_t id) { return {TreeEvent::current_changed, 0, id, 0}; }
// Expected where the view changed but there is no item event to report: a toggle under a filter, a
// drag that starts, or a drag that ends without a move.
const TreeEvent rebuild{TreeEvent::rebuild};

// The tree in a 400 × 240 viewport of an 800 × 600 window, rows 24 high.
struct TreeWindow {
    // The member order matters: ui refers into window and probe into tree, so each has to be
    // declared after the object it is bound to.
    testing::InputWindow window;
    Ui& ui = window.ui;
    TreeView tree{three_levels(), 24.0f};
    TreeViewProbe probe{tree};
    TreeWidgets widgets;

    explicit TreeWindow(float scale = 1.0f) : window(scale) {
        tree.options.style = placed(0, 0, 400, 240);
    }

    // Replaces widgets with the ids of the new build, then lays out so that rect has positions to
    // return. Rows looked up by index before a build may stand at another index after it.
    void build() {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(placed(0, 0, 800, 600));
            widgets = tree.build(u, root);
        });
        window.lay_out();
    }
    // Builds twice, as a window's first frames do, so the rows see the laid-out viewport.
    void show() {
        build();
        build();
    }
    // Takes a row index, not an item id, and searches the rows of the last build. After a toggle
    // without a build, the index still means the old rows. A row that was not built gives none.
    WidgetId row_widget(std::uint64_t row) const {
        for (const ListRow& built : widgets.list.rows)
            if (built.row == row) return built.widget;
        return WidgetId::none();
    }
    // Takes an item id, unlike row_widget. A leaf has no expander and gives none; for a loading
    // row's id the result is the expander of the item above it.
    WidgetId expander(std::uint64_t id) const {
        for (const TreeExpander& e : widgets.expanders)
            if (e.item == id) return e.widget;
        return WidgetId::none();
    }
    // A widget without a rectangle gives a default Rect instead of failing here, so a wrong lookup
    // shows up as an odd position in a later comparison.
    Rect rect(WidgetId id) const { return ui.rect(id).value_or(Rect{}); }
    std::optional<TreeEvent> send(const UiEvent& event) {
        return tree.handle_input(ui, widgets, event);
    }
    // Hands the event straight to the tree with the list's viewport as its target, so the tests
    // need not give the widget focus first.
    std::optional<TreeEvent> key(KeyAction action) {
        return send(UiEvent::KeyAction{action_value(action), widgets.list.viewport, {}});
    }
    std::optional<TreeEvent> click(WidgetId widget, std::uint8_t button = 0, Modifiers held = {}) {
        return send(UiEvent::Click{button, 1, widget, held});
    }
    // Hands the Ui's pending events to the tree, then the pass's marker step; the answers.
    std::vector<TreeEvent> pass() {
        // Events go in before the marker step, so their answers come first in the result. Each
        // event, and the marker step, adds at most one answer, which lets a test compare the whole
        // pass with an exact list.
        std::vector<TreeEvent> out;
        for (const UiEvent& event : window.events())
            if (const std::optional<TreeEvent> answer = send(event)) out.push_back(*answer);
        if (const std::optional<TreeEvent> answer = tree.drop_target(ui, widgets))
            out.push_back(*answer);
        return out;
    }
};

// The item list is empty, so the zero height alone has to stop construction. GoogleTest runs
// suites whose names end in DeathTest before the others.
TEST(TreeViewDeathTest, RowHeightMustBePositive) {
    EXPECT_DEATH(TreeView({}, 0.0f), HasSubstr("VirtualList: row height must be positive"));
}

TEST(TreeView, LazyChildrenShowALoadingRowAndAreRequestedOnce) {
    TreeView tree(three_levels(), 24.0f);
    TreeViewProbe probe{tree};
    // The first expansion answers with the request instead of a toggled event, although the item
    // does expand. Later toggles of the same item answer as plain toggles, because the request is
    // remembered across a collapse.
    EXPECT_EQ(tree.toggle(6), (TreeEvent{TreeEvent::children_requested, 0, 6, 0}));
    EXPECT_EQ(rows_text(tree), "1@0 5@0 6@0 6*@1");
    // Rows 2 and 3 both carry id 6 now; the lookup has to give the item's own row, not the loading
    // row.
    EXPECT_EQ(tree.row_of_id(6), 2u);
    EXPECT_EQ(tree.toggle(6), toggled(false, 6));
    EXPECT_EQ(tree.toggle(6), toggled(true, 6)) << "no second request";
    EXPECT_EQ(rows_text(tree), "1@0 5@0 6@0 6*@1");
    EXPECT_EQ(&tree.item_at_row(3), &tree.items()[2]) << "a loading row shows its item";

    std::vector<TreeItem> loaded = three_levels();
    loaded[2].children = {item(7, "C1"), item(8, "C2")};
    tree.set_items(loaded);
    EXPECT_EQ(rows_text(tree), "1@0 5@0 6@0 7@1 8@1");

    // C is the last root item, so this removes an item that was requested and expanded. Its id
    // must leave both sets and turn up among the vanished requests.
    loaded.pop_back();
    tree.set_items(loaded);
    EXPECT_TRUE(probe.requested().empty());
    EXPECT_EQ(probe.vanished_requests(), (ItemIdSet{6}));
    EXPECT_TRUE(probe.expanded().empty());
}

TEST(TreeView, TogglesReportTheRowsTheyAdd) {
    TreeView tree(three_levels(), 24.0f);
    TreeViewProbe probe{tree};
    probe.expanded().insert(2);  // A1 stays expanded inside the collapsed A
    // The insert above changes only the id set; this call makes the rows follow it. Item 2 adds no
    // row yet, because its parent is collapsed.
    tree.visible_items();
    EXPECT_EQ(tree.toggle(1), toggled(true, 1));
    EXPECT_EQ(rows_text(tree), "1@0 2@1 3@2 4@1 5@0 6@0");
    // The count covers the visible descendants, not just direct children: expanding A reveals 2, 3
    // and 4, with 3 included because A1 was already expanded. A collapse reports 0.
    EXPECT_EQ(probe.rows_added(), 3u);
    EXPECT_EQ(probe.last_toggle(), TreeView::Toggle::expanded);
    const std::uint64_t token = probe.last_toggle_token();
    EXPECT_EQ(tree.toggle(1), toggled(false, 1));
    EXPECT_EQ(probe.rows_added(), 0u);
    EXPECT_EQ(probe.last_toggle(), TreeView::Toggle::collapsed);
    EXPECT_EQ(probe.last_toggle_token(), token + 1);

    // Three refusals that must leave the rows alone: 99 does not exist, 5 is a visible leaf, and 3
    // is a leaf hidden inside the collapsed A.
    for (const std::uint64_t id : {99u, 5u, 3u}) {
        EXPECT_EQ(tree.toggle(id), std::nullopt) << id;
        EXPECT_EQ(rows_text(tree), "1@0 5@0 6@0") << id;
    }
}

TEST(TreeView, AFilterShowsMatchesWithTheirAncestorsExpanded) {
    TreeView tree(three_levels(), 24.0f);
    TreeViewProbe probe{tree};
    probe.expanded().insert(6);
    tree.options.filter = [](const TreeItem& i) { return i.id == 3; };
    tree.visible_items();
    // Only item 3 matches, yet 1 and 2 are shown open above it without entering the expanded set.
    // C is in that set but has no match, so it disappears with its loading row.
    EXPECT_EQ(rows_text(tree), "1@0 2@1 3@2");
    EXPECT_EQ(probe.expanded(), (ItemIdSet{6}));

    // A toggle under a filter is kept apart from the normal expansion, which is why it answers
    // rebuild and not toggled. Once the filter is cleared below, A is collapsed and C expanded,
    // just as the untouched set {6} says.
    EXPECT_EQ(tree.toggle(1), rebuild);
    EXPECT_EQ(rows_text(tree), "1@0");
    EXPECT_EQ(tree.toggle(5), std::nullopt) << "a leaf";
    EXPECT_EQ(tree.toggle(1), rebuild);
    EXPECT_EQ(rows_text(tree), "1@0 2@1 3@2");

    tree.options.filter = nullptr;
    tree.visible_items();
    EXPECT_EQ(rows_text(tree), "1@0 5@0 6@0 6*@1");

    struct Case {
        std::uint64_t accepted;
        const char* rows;
    };
    for (const Case c : {Case{1, "1@0"}, Case{6, "6@0"}, Case{4, "1@0 4@1"}}) {
        // The filter holds c by reference, so it may run only within this iteration; the next
        // pass, or the assignment after the loop, replaces it before the tree filters again.
        tree.options.filter = [&](const TreeItem& i) { return i.id == c.accepted; };
        tree.visible_items();
        EXPECT_EQ(rows_text(tree), c.rows) << "children that do not match stay hidden, and no "
                                              "loading rows";
    }
    tree.options.filter = [](const TreeItem& i) { return i.id == 1; };
    EXPECT_EQ(tree.toggle(1), std::nullopt) << "nothing below matches";
}

TEST(TreeView, SetItemsSortsEveryLevelAndKeepsIdsThatStillExist) {
    TreeView tree(three_levels(), 24.0f);
    TreeViewProbe probe{tree};
    probe.expanded() = {1, 2};
    probe.current_item() = 3;
    probe.selected_ids() = {3, 5};
    // Descending labels, the reverse of the input, so an unsorted level would show. With D added
    // and B gone the roots become 9, 6, 1, and inside A item 4 comes before 2; item 3 therefore
    // lands at row 5, where the list's current row must follow it.
    tree.options.sort_order = [](const TreeItem& a, const TreeItem& b) {
        return a.label > b.label;
    };
    std::vector<TreeItem> items = three_levels();
    items.erase(items.begin() + 1);  // B goes
    items.push_back(item(9, "D"));
    tree.set_items(items);
    EXPECT_EQ(rows_text(tree), "9@0 6@0 1@0 4@1 2@1 3@2");
    EXPECT_EQ(probe.selected_ids(), (std::set<std::uint64_t>{3}));
    EXPECT_EQ(probe.current_item(), 3u);
    EXPECT_EQ(probe.list().current_row, 5u);
    EXPECT_EQ(tree.item_at_row(5).label, "A1a");

    tree.set_items({});
    EXPECT_EQ(probe.current_item(), std::nullopt);
    EXPECT_EQ(probe.list().current_row, std::nullopt);
    EXPECT_TRUE(probe.expanded().empty());
}

TEST(TreeView, SortingIsStableAtEveryLevelShortOrLong) {
    // Sorting algorithms often treat short ranges with insertion sort, which keeps equal elements
    // in order even when the algorithm as a whole does not promise it. The longer count is there
    // to expose that. For 5 children the expected ids are 100, 102, 104, 101, 103.
    for (const std::uint64_t count : {5u, 25u}) {
        std::vector<TreeItem> children;
        for (std::uint64_t i = 0; i < count; ++i)
            children.push_back(item(100 + i, i % 2 == 0 ? "even" : "odd"));
        std::vector<TreeItem> items;
        // The parent with the children sorts after its sibling, so it moves to index 1 and its
        // children have to move with it as well as be sorted themselves.
        items.push_back(item(1, "b", children));
        items.push_back(item(2, "a"));
        TreeItems::sort_all(items, [](const TreeItem& a, const TreeItem& b) { return a.label < b.label; });
        ASSERT_EQ(items[0].id, 2u);
        std::vector<std::uint64_t> ids;
        for (const TreeItem& child : items[1].children) ids.push_back(child.id);
        std::vector<std::uint64_t> expected;
        for (std::uint64_t i = 0; i < count; i += 2) expected.push_back(100 + i);
        for (std::uint64_t i = 1; i < count; i += 2) expected.push_back(100 + i);
        EXPECT_EQ(ids, expected) << count;
    }
}

TEST(TreeViewKeys, RightExpandsThenDescendsLeftAscendsThenCollapses) {
    TreeWindow w;
    w.show();
    w.probe.current_item() = 1;
    w.tree.sync_selection();
    struct Step {
        KeyAction key;
        std::optional<TreeEvent> answer;
        const char* rows;
    };
    // Right first opens A, then steps to its first child. Left on the collapsed A1 goes up to the
    // parent, then closes it, and on a collapsed root does nothing. Each step starts from the
    // state the previous one left, so the order matters.
    const Step steps[] = {
        {KeyAction::Right, toggled(true, 1), "1@0 2@1 4@1 5@0 6@0"},
        {KeyAction::Right, current(2), "1@0 2@1 4@1 5@0 6@0"},
        {KeyAction::Left, current(1), "1@0 2@1 4@1 5@0 6@0"},
        {KeyAction::Left, toggled(false, 1), "1@0 5@0 6@0"},
        {KeyAction::Left, std::nullopt, "1@0 5@0 6@0"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(w.key(step.key), step.answer) << rows_text(w.tree);
        EXPECT_EQ(rows_text(w.tree), step.rows);
        w.build();
    }

    w.probe.current_item() = 6;
    EXPECT_EQ(w.key(KeyAction::Right), (TreeEvent{TreeEvent::children_requested, 0, 6, 0}));
    EXPECT_EQ(w.key(KeyAction::Right), std::nullopt) << "the next row is its loading row";
    w.probe.current_item() = std::nullopt;
    EXPECT_EQ(w.key(KeyAction::Right), std::nullopt);

    // The list's own keys answer in items.
    w.build();
    w.probe.current_item() = 5;
    // Writing the current item through the probe leaves the list's current row behind; the sync
    // brings it along so that Enter and Down start from B at row 1.
    w.tree.sync_selection();
    EXPECT_EQ(w.key(KeyAction::Enter), (TreeEvent{TreeEvent::activated, 0, 5, 0}));
    EXPECT_EQ(w.key(KeyAction::Down), current(6));
    EXPECT_EQ(w.key(KeyAction::Down), current(6)) << "the loading row is current by its item";
}

TEST(TreeViewKeys, ScreenReaderActionsToggleOnlyIntoTheOtherState) {
    TreeWindow w;
    w.show();
    const auto code = [](AccessAction action) { return static_cast<std::uint8_t>(action); };
    struct Step {
        std::uint8_t action;
        std::optional<TreeEvent> answer;
    };
    const Step steps[] = {
        {code(AccessAction::collapse), std::nullopt},
        {code(AccessAction::expand), toggled(true, 1)},
        {code(AccessAction::expand), std::nullopt},
        {code(AccessAction::increment), std::nullopt},
        {code(AccessAction::collapse), toggled(false, 1)},
    };
    for (const Step& step : steps) {
        // The row is looked up again in each step because the build below replaces the widgets.
        // The action is compared with the present state: asking for the state A already has gives
        // no answer.
        EXPECT_EQ(w.send(UiEvent::AccessAction{step.action, w.row_widget(0)}), step.answer)
            << int(step.action);
        w.build();
    }
    // The last step collapsed A again, so row 1 is B.
    const WidgetId leaf = w.row_widget(1);
    EXPECT_EQ(w.send(UiEvent::AccessAction{code(AccessAction::expand), leaf}), std::nullopt);
}

TEST(TreeViewIds, TheCurrentItemAndTheSelectionSurviveACollapse) {
    TreeWindow w;
    w.probe.expanded() = {1, 2};
    w.probe.current_item() = 3;
    w.tree.visible_items();
    w.show();
    // The current item is kept as an id and the list's current row is derived from it: item 3 is
    // row 2 here, has no row while A is collapsed, and gets row 2 back when A opens.
    EXPECT_EQ(w.probe.list().current_row, 2u);
    EXPECT_EQ(w.click(w.expander(1)), toggled(false, 1));
    EXPECT_EQ(w.probe.list().current_row, std::nullopt);
    EXPECT_EQ(w.probe.current_item(), 3u);
    w.build();
    EXPECT_EQ(w.click(w.expander(1), 2), toggled(true, 1)) << "any button toggles";
    EXPECT_EQ(w.probe.list().current_row, 2u);

    w.tree.options.multi_selection = true;
    w.build();
    const Modifiers shift{true, false, false, false};
    const TreeEvent selection_changed{TreeEvent::selection_changed};
    EXPECT_EQ(w.click(w.row_widget(1)), selection_changed);
    EXPECT_EQ(w.click(w.row_widget(3), 0, shift), selection_changed);
    EXPECT_EQ(w.probe.selected_ids(), (std::set<std::uint64_t>{2, 3, 4}));
    w.build();
    EXPECT_EQ(w.click(w.expander(1), 1), toggled(false, 1));
    EXPECT_EQ(w.probe.selected_ids(), (std::set<std::uint64_t>{2, 3, 4}));
    EXPECT_TRUE(w.probe.list().selected.empty());
    w.build();
    EXPECT_EQ(w.click(w.expander(1)), toggled(true, 1));
    // The list's selection holds row indices while selected_ids holds item ids, so items 2, 3 and
    // 4 appear here as rows 1, 2 and 3. While A was collapsed the list had no selected rows, but
    // the ids stayed.
    EXPECT_EQ(w.probe.list().selected, (std::set<std::uint64_t>{1, 2, 3}));
}

TEST(TreeViewIds, ARowWidgetFollowsItsItemWhenRowsAppearAbove) {
    TreeWindow w;
    w.show();
    const WidgetId b = w.row_widget(1);
    EXPECT_EQ(w.click(w.expander(1)), toggled(true, 1));
    // No build has happened since the toggle, so the widget still sits at index 1 in the built
    // rows while B has moved to row 3, below A1 and A2. A click in that gap must still reach B.
    EXPECT_EQ(w.tree.row_of(w.widgets, b), 3u) << "found by its id in the new rows";
    EXPECT_EQ(w.click(b), current(5));
    w.build();
    EXPECT_EQ(w.row_widget(3), b) << "keyed by (id, loading)";
    EXPECT_TRUE(w.widgets.toggle_token.has_value());
    EXPECT_EQ(w.tree.drop_target(w.ui, w.widgets), std::nullopt);
    EXPECT_EQ(w.probe.last_toggle(), TreeView::Toggle::none) << "the build took the toggle";
}

TEST(TreeViewRows, IndentSlotsAndPadding) {
    TreeWindow w;
    w.probe.expanded() = {1, 4};
    w.tree.visible_items();
    w.show();
    ASSERT_EQ(rows_text(w.tree), "1@0 2@1 4@1 4*@2 5@0 6@0");
    const Rect viewport = w.rect(w.widgets.list.viewport);

    struct Case {
        std::uint64_t row;
        float spacer;
        bool chevron;
    };
    // Negative means no label measured yet. Row 0 is visited first and sets the position, then the
    // leaf at row 4 must match it; row 1 is indented and left out of the comparison.
    float label_x = -1;
    for (const Case c : {Case{0, 0, true}, Case{4, 0, false}, Case{1, 16, true}}) {
        const WidgetId row = w.row_widget(c.row);
        const Rect place = w.rect(row);
        EXPECT_EQ(place.y, viewport.y + 24.0f * static_cast<float>(c.row)) << c.row;
        EXPECT_EQ(place.height, 24.0f);
        const std::vector<WidgetId>& parts = w.ui.children(row);
        ASSERT_EQ(parts.size(), 3u) << c.row;
        EXPECT_EQ(w.rect(parts[0]).x, place.x + 8.0f) << "padding left";
        EXPECT_EQ(w.rect(parts[0]).width, c.spacer) << c.row;
        const Rect slot = w.rect(parts[1]);
        // For A1 at depth 1 the slot starts 8 + 16 + 6 = 30 pixels into the row. A leaf keeps the
        // slot at the same size but empty, so its label lines up with those of expandable
        // siblings.
        EXPECT_EQ(slot.x, place.x + 8.0f + c.spacer + 6.0f) << "gap";
        EXPECT_EQ((std::pair{slot.width, slot.height}), (std::pair{16.0f, 16.0f})) << c.row;
        EXPECT_EQ(w.ui.children(parts[1]).empty(), !c.chevron) << c.row;
        EXPECT_EQ(w.expander(w.tree.rows()[c.row].id) == parts[1], c.chevron) << c.row;
        if (c.spacer == 0) {
            if (label_x >= 0) {
                EXPECT_EQ(w.rect(parts[2]).x, label_x) << "leaves line up";
            }
            label_x = w.rect(parts[2]).x;
        }
        EXPECT_EQ(w.ui.node(row).build.effective_style.layout.padding.right, StyleLength::px(16));
    }

    const WidgetId loading = w.row_widget(3);
    const std::vector<WidgetId>& parts = w.ui.children(loading);
    ASSERT_EQ(parts.size(), 3u);
    // The loading row is at depth 2, and its spacer is 48 wide: two indents of 16 plus another 16.
    // Its reported level is 3, since levels count from one.
    EXPECT_EQ(w.rect(parts[0]).width, 48.0f);
    EXPECT_EQ(w.rect(parts[1]).x, w.rect(parts[0]).x + 48.0f + 6.0f) << "the spinner";
    EXPECT_EQ(w.ui.text(parts[2]), "Loading…");
    EXPECT_EQ(w.tree.row_label(w.ui, 3), "Loading…");
    EXPECT_EQ(w.tree.row_level(3), 3u);
    EXPECT_EQ(w.tree.row_expanded(0), true);
    EXPECT_EQ(w.tree.row_expanded(4), std::nullopt) << "a leaf has no expanded state";
    EXPECT_EQ(w.tree.row_expanded(5), false);

    EXPECT_NE(w.row_widget(2), loading) << "an item's row and its loading row differ";

    // Wider than the 400 pixel viewport, so rows that merely filled the viewport would fail the
    // check.
    w.probe.list().row_width = 600.0f;
    w.show();
    for (const ListRow& row : w.widgets.list.rows) EXPECT_GE(w.rect(row.widget).width, 600.0f);
}

TEST(TreeViewRows, ACustomContentBuilderGetsTheRowState) {
    TreeWindow w;
    w.probe.expanded() = {1};
    w.probe.current_item() = 2;
    w.tree.options.filter = [](const TreeItem& i) { return i.id == 2 || i.id == 3; };
    w.tree.visible_items();
    std::vector<std::pair<std::string, TreeRowState>> seen;
    w.tree.options.row_content = [&](Ui&, WidgetId, const TreeItem& i, const TreeRowState& state) {
        seen.emplace_back(i.label, state);
    };
    // One build instead of show, since a second would call the content builder again and append
    // the three rows twice.
    w.build();
    // The first field is the depth, the second marks the current item, and the last tells whether
    // the item itself passes the filter: A is there only as an ancestor. The two between are true
    // for the open parents and false for A1a. A1 counts as open though only A is in the expanded
    // set, because the filter opens it.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, TreeRowState>>{
                        {"A", {0, false, true, true, false}},
                        {"A1", {1, true, true, true, true}},
                        {"A1a", {2, false, false, false, true}}}));
}

// A reorderable tree with everything expanded: rows 1@0 2@1 3@2 4@1 4*@2 5@0 6@0 6*@1.
struct DragWindow : TreeWindow {
    explicit DragWindow(float scale = 1.0f) : TreeWindow(scale) {
        // Moves the tree away from the window's corner, so that mixing window coordinates with
        // viewport coordinates gives a wrong result in the drag tests.
        tree.options.style = placed(20, 30, 400, 240);
        tree.options.reorderable = true;
        probe.expanded() = {1, 2, 4, 6};
        tree.visible_items();
        show();
    }
    // Presses on row r and moves past the drag threshold; the pass after the drag started.
    std::vector<TreeEvent> start_drag(std::uint64_t r) {
        // The press has to come between the two moves, as the drag begins from the distance
        // covered with the button down. The returned answers come from before the build, and that
        // build is what creates the drop marker.
        const Rect row = rect(row_widget(r));
        window.move(row.x + 50, row.y + row.height / 2);
        window.press();
        window.move(row.x + 60, row.y + row.height / 2);
        std::vector<TreeEvent> answers = pass();
        build();
        return answers;
    }
    // The offset dy is in the units of ui.rect, so a caller with logical pixels multiplies by the
    // window's scale first.
    Point over(std::uint64_t r, float dy) {
        const Rect row = rect(row_widget(r));
        return {row.x + 100, row.y + dy};
    }
    // Needs a running drag that has been built, since drop_marker is none otherwise.
    bool marker_shown() { return !ui.node(widgets.drop_marker).hidden; }
};

TEST(TreeViewDrops, ThePositionFollowsTheQuarterOfTheRow) {
    struct Case {
        float dy;
        std::optional<TreeEvent> answer;
    };
    // A quarter of a 24 pixel row is 6. An offset of 5 is still in the top quarter and places B
    // before C; 6 and 18 are the two ends of the middle part and drop onto C; 19 is in the bottom
    // quarter and places it after.
    for (const Case c : {Case{5, TreeEvent{TreeEvent::moved, 0, 5, 6}},
                         Case{6, TreeEvent{TreeEvent::moved, 2, 5, 6}},
                         Case{18, TreeEvent{TreeEvent::moved, 2, 5, 6}},
                         Case{19, TreeEvent{TreeEvent::moved, 1, 5, 6}}}) {
        DragWindow w;
        EXPECT_EQ(w.start_drag(5), std::vector<TreeEvent>{rebuild});
        const Point at = w.over(6, c.dy);
        w.window.move(at.x, at.y);
        w.window.release();
        EXPECT_EQ(w.pass(), std::vector<TreeEvent>{*c.answer}) << c.dy;
        EXPECT_FALSE(w.probe.dragging());
    }
}

TEST(TreeViewDrops, AnItemNeverMovesIntoItsOwnSubtree) {
    // Rows 0, 1 and 2 are A itself, its child and its grandchild. Even the top edge of each is
    // refused, and the release only ends the drag.
    for (const std::uint64_t onto : {0u, 1u, 2u}) {
        DragWindow w;
        w.start_drag(0);
        const Point at = w.over(onto, 2);
        w.window.move(at.x, at.y);
        w.tree.drop_target(w.ui, w.widgets);
        EXPECT_FALSE(w.marker_shown()) << onto;
        w.window.release();
        EXPECT_EQ(w.pass(), std::vector<TreeEvent>{rebuild}) << onto;
    }
}

TEST(TreeViewDrops, TheMarkerSitsOnTheEdgeOfThePlaceOnlyWhileADragRuns) {
    for (const float scale : {2.0f, 1.0f}) {
        DragWindow w(scale);
        EXPECT_TRUE(w.widgets.drop_marker.is_none()) << "no marker before a drag";
        w.start_drag(5);
        ASSERT_FALSE(w.widgets.drop_marker.is_none());
        EXPECT_EQ(w.ui.node(w.row_widget(5)).drag_kinds, tree_row_drag_kind);
        const Rect viewport = w.rect(w.widgets.list.viewport);

        struct Case {
            std::uint64_t row;
            float dy;                   // logical pixels into the row
            std::optional<float> edge;  // from the row's top, logical; none: hidden
        };
        for (const Case c : {Case{6, 2, 0.0f}, Case{6, 22, 24.0f}, Case{6, 12, std::nullopt},
                             Case{1, 1, 0.0f}}) {
            const Point at = w.over(c.row, c.dy * scale);
            w.window.move(at.x, at.y);
            // Moving the marker changes its node in place, so the pointer can travel over the rows
            // without an answer that asks for a rebuild.
            EXPECT_EQ(w.tree.drop_target(w.ui, w.widgets), std::nullopt);
            ASSERT_EQ(w.marker_shown(), c.edge.has_value()) << c.row << " " << c.dy;
            if (!c.edge) continue;
            const Rect row = w.rect(w.row_widget(c.row));
            const WidgetNode& marker = w.ui.node(w.widgets.drop_marker);
            // The marker starts one logical pixel above the edge it marks. For the bottom edge of
            // row 6 at scale 1 that is 144 + 24 - 1 = 167 below the viewport's top; at scale 2 the
            // one pixel becomes two.
            EXPECT_EQ(marker.offset_y, row.y - viewport.y + (*c.edge - 1.0f) * scale) << scale;
            EXPECT_EQ(marker.offset_x, 0.0f);
        }
    }
    DragWindow w;
    w.start_drag(5);
    w.window.move(600, 500);  // off the rows
    w.tree.drop_target(w.ui, w.widgets);
    EXPECT_FALSE(w.marker_shown());

    // Escape ends the drag in the Ui without a drop: the tree drops its marker too.
    w.window.key(Key::named(NamedKey::escape));
    EXPECT_EQ(w.pass(), std::vector<TreeEvent>{rebuild});
    EXPECT_FALSE(w.probe.dragging());
    w.build();
    EXPECT_TRUE(w.widgets.drop_marker.is_none());
    // The button is still down after Escape; letting it go must not count as a drop.
    w.window.release();
    EXPECT_EQ(w.pass(), std::vector<TreeEvent>{});
}

TEST(TreeViewDrops, RowsOfATreeThatIsNotReorderableAreNotDragged) {
    TreeWindow w;
    w.tree.options.accepted_kinds = 0b10;
    w.show();
    const WidgetId row = w.row_widget(1);
    EXPECT_FALSE(w.ui.node(row).draggable);
    EXPECT_TRUE(w.ui.node(row).drop_target);
    EXPECT_EQ(w.ui.node(row).drop_kinds, 0b10u);
    // Sent by hand, because the Ui would not start a drag on a row that is not draggable. The tree
    // has to ignore it on its own account too.
    EXPECT_EQ(w.send(UiEvent::DragStarted{row}), std::nullopt);
    EXPECT_FALSE(w.probe.dragging());
    w.build();
    EXPECT_TRUE(w.widgets.drop_marker.is_none());
}

TEST(TreeViewDrops, AForeignWidgetDropsOnAnItemWhenItsKindIsAccepted) {
    struct Case {
        std::uint32_t kind;
        bool on_row;
        bool accepted;
    };
    // One shared bit is enough: 0b0110 overlaps the accepted 0b0010, while 0b1000 does not. The
    // third case has a fitting kind but lands on the viewport, where there is no item to receive
    // it.
    for (const Case c : {Case{0b0110, true, true}, Case{0b1000, true, false},
                         Case{0b0010, false, false}}) {
        TreeWindow w;
        w.tree.options.accepted_kinds = 0b0010;
        Style source = placed(500, 0, 50, 50);
        source.draggable = true;
        source.drag_kinds = c.kind;
        WidgetId foreign;
        // Builds by hand instead of through build, because the foreign widget has to be created in
        // the same rebuild as the tree.
        w.ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(placed(0, 0, 800, 600));
            w.widgets = w.tree.build(u, root);
            foreign = u.panel(root, source);
        });
        w.window.lay_out();
        const WidgetId target = c.on_row ? w.row_widget(2) : w.widgets.list.viewport;
        const std::optional<TreeEvent> answer = w.send(UiEvent::Dropped{target, foreign});
        if (c.accepted)
            EXPECT_EQ(answer, (TreeEvent{TreeEvent::dropped_on, 0, 6, packed_widget_id(foreign)}));
        else
            EXPECT_EQ(answer, std::nullopt) << c.kind;
    }
}

TEST(TreeViewAccess, RowsAreTreeItemsWithLevelSelectionAndExpansion) {
    TreeWindow w;
    w.probe.expanded() = {1, 4};
    w.probe.current_item() = 2;
    w.tree.visible_items();
    w.show();
    ASSERT_EQ(rows_text(w.tree), "1@0 2@1 4@1 4*@2 5@0 6@0");
    const testing::AccessNodes nodes(w.ui);
    EXPECT_EQ(nodes.of(w.widgets.list.viewport).role, AccessRole::tree);

    struct Case {
        std::uint64_t row;
        const char* label;
        const char* level;
        const char* selected;
        const char* expanded;
    };
    // Selection here follows the current item, A1. An expanded state is unset, not false, where
    // there is nothing to expand, as on B; the loading row leaves selection unset as well and is
    // the one row flagged busy.
    const Case cases[] = {
        {0, "A", "1", "false", "true"},          {1, "A1", "2", "true", "false"},
        {2, "A2", "2", "false", "true"},         {3, "Loading…", "3", "(unset)", "(unset)"},
        {4, "B", "1", "false", "(unset)"},       {5, "C", "1", "false", "false"},
    };
    for (const Case& c : cases) {
        const WidgetId row = w.row_widget(c.row);
        EXPECT_EQ(nodes.of(row).role, AccessRole::tree_item) << c.row;
        EXPECT_EQ(nodes.text(row, AccessProp::label), c.label) << c.row;
        EXPECT_EQ(nodes.text(row, AccessProp::level), c.level) << c.row;
        EXPECT_EQ(nodes.text(row, AccessProp::selected), c.selected) << c.row;
        EXPECT_EQ(nodes.text(row, AccessProp::expanded), c.expanded) << c.row;
        EXPECT_EQ(nodes.of(row).has_flag(AccessFlag::busy), c.row == 3) << c.row;
    }
}

}  // namespace
}  // namespace vorla
