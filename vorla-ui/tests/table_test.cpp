/*
 * Exercises a table widget by changing its rows, columns, sort, groups or selection and checking
 * the state and events that result. Selection is remembered as ids in current_id or selected_ids,
 * while the list works in display rows, so an operation that reorders or folds rows has to map ids
 * to display rows again. Events travel two ways: an operation returns its own event, while side
 * effects wait in pending_events until apply_pending hands them out. Where a case edits
 * selected_ids or the model directly, restore_selection brings the list back in line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using testing::four_columns;
using ::testing::HasSubstr;
using testing::numbered_rows;
using testing::TableWindow;

using testing::changed;
using testing::columns_changed;

// Row ids count up from 1000, so in an unsorted, ungrouped table display row 2 is id 1002. Later
// cases rely on that offset.
Table table_of(std::size_t rows) {
    Table table(four_columns(), 24.0f);
    table.set_rows(numbered_rows(rows));
    return table;
}

TEST(TableRecord, StartsWithItsColumnsInOrderAndNothingCurrent) {
    const Table table(four_columns(), 24.0f);
    EXPECT_THAT(table.order, ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(table.column_span, ColumnSpan::current());
    EXPECT_EQ(table.current_id, std::nullopt);
    // The sort has three states: nullopt for unsorted, true for ascending and false for
    // descending.
    EXPECT_EQ(table.sort_ascending, std::nullopt);
    EXPECT_EQ(table.frozen, 0u);
    EXPECT_EQ(table.style.layout.size.width, StyleLength::percent(100.0f));
    EXPECT_EQ(table.model.display_count(), 0u);
}

// EXPECT_DEATH runs its statement in a child process, so the table here is unchanged between
// checks. The DeathTest suffix makes googletest run this suite ahead of the ordinary ones.
TEST(TableRecordDeathTest, CallerErrorsNameTheColumn) {
    Table table(four_columns(), 24.0f);
    EXPECT_DEATH(table.move_column(7, 0), HasSubstr("Table::move_column: no column 7"));
    EXPECT_DEATH(table.set_column_visible(9, false),
                 HasSubstr("Table::set_column_visible: no column 9"));
    EXPECT_DEATH(Table(four_columns(), 0.0f),
                 HasSubstr("VirtualList: row height must be positive"));
}

TEST(TableRows, NewRowsKeepTheCurrentRowByIdOrClearItSilently) {
    struct Case {
        const char* name;
        std::vector<ModelRow> rows;
        std::optional<std::size_t> current_row;
    };
    const std::vector<Case> cases = {
        {"moved", {{7, {"x"}}, {9, {"y"}}, {1002, {"z"}}}, 2},
        {"kept in place", numbered_rows(5), 2},
        {"gone", {{7, {"x"}}, {9, {"y"}}}, std::nullopt},
        {"no rows", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Table table = table_of(5);
        table.select_row(1002);
        table.set_rows(c.rows);
        EXPECT_EQ(table.list.current_row, c.current_row) << c.name;
        EXPECT_EQ(table.current_id.has_value(), c.current_row.has_value()) << c.name;
        // Replacing rows is the caller's own act, so even losing the current row must queue no
        // event.
        EXPECT_TRUE(table.pending_events.empty()) << c.name;
    }
}

TEST(TableRows, NewRowsTakeTheTableSortAndGroupingAndKeepTheGroups) {
    TableWindow w;
    w.table.set_rows(numbered_rows(6));
    (void)w.table.sort_by(1);
    (void)w.table.sort_by(1);  // descending
    (void)w.table.set_grouping({2});
    // Looks the label up in the model's present groups on every call, so the same lambda serves
    // before and after the rows are replaced. An unknown label fails the test without stopping it
    // and yields 0.
    const auto group_id = [&](std::string_view label) {
        for (const GroupRecord& group : w.table.model.groups())
            if (group.label == label) return group.id;
        ADD_FAILURE() << "no group " << label;
        return std::uint64_t{0};
    };
    const std::uint64_t c0 = group_id("c0");
    const std::uint64_t c1 = group_id("c1");
    w.table.model.set_expanded(c1, false);
    w.table.select_row(c1);

    // A row whose group sorts before every other one.
    std::vector<ModelRow> rows = numbered_rows(6);
    rows.push_back({2000, {"x", "9", "b", "d"}});
    w.table.set_rows(rows);
    EXPECT_EQ(w.table.model.sort_ascending(), std::optional<bool>(false));
    EXPECT_THAT(w.table.model.group_by(), ElementsAre(2));
    EXPECT_EQ(group_id("c0"), c0);
    EXPECT_EQ(group_id("c1"), c1);
    // Collapsed state must follow the group id. Checking open c0 beside folded c1 catches both a
    // reset and a state that slid to a neighbour when group b was put in front.
    EXPECT_TRUE(w.table.model.is_collapsed(c1));
    EXPECT_FALSE(w.table.model.is_collapsed(c0));
    EXPECT_EQ(w.table.current_id, std::optional(c1));
    EXPECT_EQ(w.table.model.display_index_of(c1), std::optional<std::size_t>(5))
        << "b, its row, c0, its two rows, then c1";
    // Group c0 holds rows 0 and 3, sorted descending by column B: 3 first.
    EXPECT_EQ(w.table.model.id_at(3), 1003u);
}

// A table fed new rows for a long run, each batch in groups of its own: only the groups
// shown keep ids (and the selected one), and no id is ever given twice.
TEST(TableRows, NewRowsForgetGroupsThatAreGoneButTheSelectedOne) {
    TableWindow w;
    // The row ids stay 1000 to 1003 in every batch and only the group labels depend on n: batch 7
    // gives g7-0 and g7-1, with two rows each.
    const auto batch = [](int n) {
        std::vector<ModelRow> rows;
        for (std::uint64_t i = 0; i < 4; ++i)
            rows.push_back({1000 + i, {"a", "1", "g" + std::to_string(n) + "-" + std::to_string(i % 2), "d"}});
        return rows;
    };
    w.table.set_rows(batch(0));
    (void)w.table.set_grouping({2});
    std::set<std::uint64_t> seen;
    for (int n = 1; n <= 50; ++n) {
        w.table.set_rows(batch(n));
        // The set collects ids across all the batches, so a failed insert means an id came back
        // for a different group.
        for (const GroupRecord& group : w.table.model.groups())
            EXPECT_TRUE(seen.insert(group.id).second) << "batch " << n << " reuses id " << group.id;
    }
    // Two groups per batch over 50 batches would leave 100 known groups if old ones were never
    // dropped; only those of batch 50 may remain.
    EXPECT_EQ(w.table.model.known_group_count(), 2u);

    const std::uint64_t selected = w.table.model.groups()[0].id;
    // Selecting the group is what keeps its id known while batch 51 is shown. Without it the id
    // would be forgotten, and as ids are not reused, the returning label would get a new one.
    w.table.select_row(selected);
    w.table.set_rows(batch(51));
    w.table.set_rows(batch(50));
    EXPECT_EQ(w.table.model.groups()[0].id, selected) << "its path came back";
}

TEST(TableRows, ColumnSettingsOfTheModelSurviveNewRows) {
    Table table = table_of(3);
    table.model.set_summary(1, SummaryKind::Sum);
    table.model.set_editable(0, true);
    table.set_rows(numbered_rows(4));
    EXPECT_TRUE(table.model.total(1).has_value());
    EXPECT_TRUE(table.model.edit_text(0, 0).has_value());
}

TEST(TableSelection, TwentySelectedRowsSurviveAResortWithTheAnchorOnTheTopmost) {
    TableWindow w;
    w.table.list.multi_selection = true;
    w.table.set_rows(numbered_rows(100));
    for (std::uint64_t id = 1010; id < 1030; ++id)
        w.table.selected_ids.insert(id);
    // Filling selected_ids alone leaves the list untouched; this call turns the ids into display
    // rows.
    w.table.restore_selection();
    ASSERT_EQ(w.table.list.selected.size(), 20u);

    (void)w.table.sort_by(0);  // text order: a0, a1, a10.. a19, a2, ...
    std::set<std::uint64_t> ids;
    for (const std::uint64_t r : w.table.list.selected)
        ids.insert(w.table.model.id_at(r));
    EXPECT_EQ(ids, w.table.selected_ids);
    EXPECT_EQ(ids.size(), 20u);
    // After the text sort a10 stands at display row 2, behind a0 and a1, so the anchor must have
    // moved there from row 10.
    EXPECT_EQ(w.table.list.anchor, std::optional<std::uint64_t>(*w.table.list.selected.begin()));
    EXPECT_EQ(w.table.model.id_at(*w.table.list.anchor), 1010u);
}

TEST(TableSelection, SelectRowDropsTheTablesOwnQueuedSelectionEvents) {
    TableWindow w;
    w.table.set_rows(numbered_rows(5));
    w.show();
    w.table.pending_events.push_back(TableEvent{TableEvent::Selected{1001}});
    w.table.pending_events.push_back(columns_changed);
    w.table.pending_events.push_back(TableEvent{TableEvent::SelectionChanged{}});
    w.table.select_row(1003);
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(3));
    // Both selection events were queued before select_row and are dropped by it, while the
    // unrelated column event between them survives. Each apply_pending call hands out at most one
    // event, and nullopt means the queue has nothing left to deliver.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), columns_changed);
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), std::nullopt);
}

TEST(TableSelection, AQueuedSelectedForARowNoLongerCurrentIsNotDelivered) {
    TableWindow w;
    w.table.set_rows(numbered_rows(5));
    w.show();
    w.table.select_row(1002);
    w.table.pending_events.push_back(TableEvent{TableEvent::Selected{1001}});
    w.table.pending_events.push_back(TableEvent{TableEvent::Selected{1002}});
    // One call passes over the stale 1001 and returns 1002, because a queued Selected is compared
    // with the current row at delivery.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), TableEvent{TableEvent::Selected{1002}});
}

TEST(TableSelection, SingleRowSelectionReportsByMode) {
    TableWindow w;
    w.table.set_rows(numbered_rows(5));
    EXPECT_EQ(w.table.select_single(w.ui, nullptr, 3), TableEvent{TableEvent::Selected{1003}});
    EXPECT_EQ(w.table.current_id, std::optional<std::uint64_t>(1003));
    // Display row 9 is past the five rows, which clears the selection. Single mode has no row to
    // name and returns nullopt; multi mode below still reports SelectionChanged, since that event
    // carries no id.
    EXPECT_EQ(w.table.select_single(w.ui, nullptr, 9), std::nullopt);
    EXPECT_EQ(w.table.current_id, std::nullopt);

    w.table.list.multi_selection = true;
    EXPECT_EQ(w.table.select_single(w.ui, nullptr, 1), TableEvent{TableEvent::SelectionChanged{}});
    EXPECT_EQ(w.table.selected_ids, (std::set<std::uint64_t>{1001}));
    EXPECT_EQ(w.table.select_single(w.ui, nullptr, 9), TableEvent{TableEvent::SelectionChanged{}});
    EXPECT_TRUE(w.table.selected_ids.empty());
}

TEST(TableColumns, MovingAColumnClampsItsPosition) {
    struct Case {
        std::size_t column;
        std::size_t position;
        std::vector<std::size_t> order;
    };
    // The position is where the column ends up once it has been taken out: moving 0 to 2 leaves 1,
    // 2, 3 and inserts at index 2, giving 1, 2, 0, 3. Position 99 clamps to the end.
    for (const Case& c : std::vector<Case>{{1, 99, {0, 2, 3, 1}},
                                           {3, 0, {3, 0, 1, 2}},
                                           {0, 2, {1, 2, 0, 3}},
                                           {2, 2, {0, 1, 2, 3}}}) {
        Table table(four_columns(), 24.0f);
        table.move_column(c.column, c.position);
        EXPECT_EQ(table.order, c.order) << c.column << " to " << c.position;
    }
}

TEST(TableColumns, TheLastVisibleColumnCannotBeHidden) {
    Table table(four_columns(), 24.0f);
    EXPECT_TRUE(table.set_column_visible(2, false));
    // The result says whether anything changed, so hiding a hidden column returns false, just as a
    // refused hide does.
    EXPECT_FALSE(table.set_column_visible(2, false));
    EXPECT_TRUE(table.set_column_visible(0, false));
    EXPECT_TRUE(table.set_column_visible(3, false));
    EXPECT_FALSE(table.set_column_visible(1, false));
    EXPECT_THAT(table.visible_columns(), ElementsAre(1));
    EXPECT_TRUE(table.set_column_visible(2, true));
    EXPECT_FALSE(table.set_column_visible(2, true));
    EXPECT_THAT(table.visible_columns(), ElementsAre(1, 2));
}

TEST(TableColumns, AResizeFollowsThePointerInLogicalPixelsAndStopsAt32) {
    TableWindow w(2.0f);
    w.table.begin_resize(0, 500.0f);
    // At scale 2 the pointer moved 40 physical pixels, which is 20 logical ones, taking the width
    // from 100 to 120. Repeating the same position changes nothing and reports nothing.
    EXPECT_EQ(w.table.resize_to(w.ui, 540.0f), changed);
    EXPECT_EQ(w.table.columns[0].width, 120.0f);
    EXPECT_EQ(w.table.resize_to(w.ui, 540.0f), std::nullopt);
    EXPECT_EQ(w.table.resize_to(w.ui, 260.0f), changed);  // 120 logical px to the left
    EXPECT_EQ(w.table.columns[0].width, 32.0f);
    w.ui.set_right_to_left(true);
    // Width is worked out from where the drag began, not from the last step, so the clamp at 32
    // loses nothing. Right to left flips the sign: 460 is 40 physical pixels left of 500, which
    // widens 100 to 120.
    EXPECT_EQ(w.table.resize_to(w.ui, 460.0f), changed);
    EXPECT_EQ(w.table.columns[0].width, 120.0f);
    w.table.end_resize();
    EXPECT_EQ(w.table.resize_to(w.ui, 0.0f), std::nullopt);
}

TEST(TableColumns, HeaderClicksGoAscendingDescendingAscending) {
    Table table = table_of(3);
    std::vector<std::optional<bool>> seen;
    for (const std::size_t column : {2u, 2u, 2u, 1u}) {
        EXPECT_EQ(table.sort_by(column), changed);
        seen.push_back(table.sort_ascending);
    }
    // Only a repeated click on the same column flips the direction; switching to column 1 starts
    // ascending again.
    EXPECT_THAT(seen, ElementsAre(true, false, true, true));
    EXPECT_EQ(table.model.sort_column(), 1u);
}

TEST(TableColumns, FreezingCountsVisiblePositions) {
    Table table(four_columns(), 24.0f);
    (void)table.set_column_visible(1, false);
    EXPECT_EQ(table.freeze_up_to(3), columns_changed);  // visible 0, 2, 3
    EXPECT_EQ(table.frozen, 3u);
    // The stored count stays 3, but with three visible columns only 2 are frozen in effect,
    // leaving one to scroll.
    EXPECT_EQ(table.frozen_count(table.visible_columns().size()), 2u);
    (void)table.freeze_up_to(1);  // hidden: unchanged
    EXPECT_EQ(table.frozen, 3u);
    EXPECT_EQ(table.unfreeze(), columns_changed);
    EXPECT_EQ(table.frozen, 0u);
}

TEST(TableColumns, WordMovesJumpOrMoveTheCurrentColumn) {
    struct Case {
        const char* name;
        bool movable;
        bool modifier;
        bool forward;
        std::size_t from;
        std::optional<TableEvent> answer;
        std::size_t current;
        std::vector<std::size_t> order;
    };
    // Moving needs both movable_columns and the modifier; with just one of them the current column
    // jumps to an end instead. A move steps over hidden column 1, so 0 lands after 2, the next
    // visible column.
    const std::vector<Case> cases = {
        {"jump to the last", false, true, true, 0, changed, 3, {0, 1, 2, 3}},
        {"jump to the first", true, false, false, 2, changed, 0, {0, 1, 2, 3}},
        {"move right past a hidden column", true, true, true, 0, columns_changed, 0, {1, 2, 0, 3}},
        {"move left", true, true, false, 3, columns_changed, 3, {0, 1, 3, 2}},
        {"nothing past the end", true, true, true, 3, std::nullopt, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TableWindow w;
        w.table.cell_selection = true;
        w.table.movable_columns = c.movable;
        (void)w.table.set_column_visible(1, false);
        w.table.current_column = c.from;
        // Starts from a span other than the expected one, so the last check proves a reset, even
        // in the case that returns nullopt.
        w.table.column_span = ColumnSpan::all();
        EXPECT_EQ(w.table.move_current_column(w.ui, nullptr, c.forward, c.modifier), c.answer)
            << c.name;
        EXPECT_EQ(w.table.current_column, std::optional(c.current)) << c.name;
        EXPECT_EQ(w.table.order, c.order) << c.name;
        EXPECT_EQ(w.table.column_span, ColumnSpan::current()) << c.name;
    }
}

// Rows grouped by column C into c0 (rows 0, 3), c1 (1, 4) and c2 (2, 5).
struct GroupedTable : TableWindow {
    GroupedTable() {
        table.set_rows(numbered_rows(6));
        (void)table.set_grouping({2});
    }
    // Takes a display row, so it gives a group id only when a header stands there. With all groups
    // open the headers are at 0, 3 and 6.
    std::uint64_t group_at(std::size_t r) const { return table.model.id_at(r); }
};

TEST(TableGroups, CollapsingTheCurrentRowsGroupMakesItsHeaderCurrent) {
    GroupedTable w;
    w.table.select_row(1003);  // display row 2, under the header at 0
    const std::uint64_t group = w.group_at(0);
    // The toggle is returned directly, while the selection change it caused goes into
    // pending_events, as a call can return only one event.
    EXPECT_EQ(w.table.toggle_group(w.ui, nullptr, group, false),
              (TableEvent{TableEvent::GroupToggled{group, false}}));
    EXPECT_EQ(w.table.current_id, std::optional(group));
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(0));
    EXPECT_EQ(w.table.generation, 1u);
    EXPECT_EQ(w.table.group_motion.opened, std::optional(false));
    ASSERT_EQ(w.table.pending_events.size(), 1u);
    EXPECT_EQ(w.table.pending_events.front(), TableEvent{TableEvent::Selected{group}});
}

TEST(TableGroups, AToggleThatKeepsTheCurrentRowQueuesNothing) {
    GroupedTable w;
    w.table.select_row(1003);
    // c1 lies below row 1003, so folding it neither hides nor shifts the current row.
    const std::uint64_t other = w.group_at(3);  // c1
    (void)w.table.toggle_group(w.ui, nullptr, other, false);
    EXPECT_EQ(w.table.current_id, std::optional<std::uint64_t>(1003));
    EXPECT_TRUE(w.table.pending_events.empty());
}

TEST(TableGroups, WithMultiSelectionAFoldedSelectionMovesToTheGroup) {
    GroupedTable w;
    w.table.list.multi_selection = true;
    w.table.select_row(1003);
    const std::uint64_t group = w.group_at(0);
    (void)w.table.toggle_group(w.ui, nullptr, group, false);
    EXPECT_EQ(w.table.selected_ids, (std::set<std::uint64_t>{group}));
    ASSERT_EQ(w.table.pending_events.size(), 1u);
    // Multi mode queues SelectionChanged where single mode queues Selected with the group's id.
    EXPECT_EQ(w.table.pending_events.front(), TableEvent{TableEvent::SelectionChanged{}});
}

TEST(TableGroups, AnEditWhoseRowIsFoldedAwayIsDiscarded) {
    GroupedTable w;
    // Folded in the model: a toggle through the table would commit the edit first.
    w.table.edit = CellEdit{"a0", "typed", std::nullopt, 1000, 1, 0};
    // The edit is on row 1000, which belongs to c0. Folding c1 first shows that restore_selection
    // keeps an edit whose row is still displayed; folding c0 then hides the row and the edit goes.
    w.table.model.set_expanded(w.group_at(3), false);
    w.table.restore_selection();
    ASSERT_TRUE(w.table.edit.has_value());
    w.table.model.set_expanded(w.group_at(0), false);
    w.table.restore_selection();
    EXPECT_FALSE(w.table.edit.has_value());
}

}  // namespace
}  // namespace vorla
