/*
 * Checks VecModel's rows, ids, sorting, filtering, editing, inserting and summaries, mostly
 * without grouping. Data rows keep a stable id while their display position changes, so most tests
 * compare the shown ids after a change. Setters such as set_sort refresh the order, while set_cell
 * leaves it as it was. Two tests check a fast path against a plain one: inserted rows against a
 * list set afresh, and the sort against an insertion sort. The last test compares cells made by a
 * callback with the same cells held as texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/tests/model_fixture.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {
namespace {

using testing::display_ids;
using testing::display_texts;
using testing::expect_display_agrees;
using testing::model_of;
using Ids = std::vector<std::uint64_t>;

TEST(VecModel, RowsWithoutIdsAreNumberedInTheAppsOrder) {
    const VecModel model = model_of({{"b"}, {"a"}, {"c"}});
    EXPECT_EQ(display_ids(model), (Ids{0, 1, 2}));
    EXPECT_EQ(display_texts(model, 0), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(model.display_index_of(2), 2u);
    // Ids run from 0 to 2 here, so 3 belongs to no row.
    EXPECT_EQ(model.display_index_of(3), std::nullopt);
    EXPECT_EQ(model.group_of_row(0), std::nullopt);
}

TEST(VecModel, EmptyModelHasNoDisplayRowsAndEmptySummaries) {
    VecModel model;
    model.set_summary(0, SummaryKind::Count);
    model.set_summary(1, SummaryKind::Sum);
    EXPECT_EQ(model.display_count(), 0u);
    // Over no rows a count is still a number, 0, while a sum has nothing to add and shows an empty
    // text. A column without a summary has no total at all.
    EXPECT_EQ(model.total(0)->text, "0");
    EXPECT_EQ(model.total(1)->text, "");
    EXPECT_EQ(model.total(2), std::nullopt);
}

TEST(VecModel, CellsReadMissingCellsAsEmptyAndCarryTheColumnsAlignment) {
    VecModel model = model_of({{"x", "y"}, {}});
    model.set_column_align(1, CellAlign::End);
    const ModelCell present = model.cell(0, 1);
    EXPECT_EQ(present.text, "y");
    EXPECT_EQ(present.align, CellAlign::End);
    EXPECT_EQ(present.color, std::nullopt);
    // Row 1 has no cells, yet reading it is allowed: only the display row is checked against the
    // end, not the column. Column 7 was never given an alignment and falls back to Start.
    EXPECT_EQ(model.cell(1, 1).text, "");
    EXPECT_EQ(model.cell(1, 7).align, CellAlign::Start);
}

TEST(VecModelDeathTest, CallerErrorsStopWithTheirRule) {
    // EXPECT_DEATH runs its statement in a child process, so the models in this test are unchanged
    // after each expected stop and can be used again.
    std::vector<ModelRow> duplicated = {{5, {"a"}}, {6, {"b"}}, {5, {"c"}}};
    EXPECT_DEATH(VecModel::with_ids(duplicated), "VecModel: rows 0 and 2 both have the id 5");

    // The marked id is accepted while nothing is grouped, and an empty column list groups nothing.
    // The stop comes with the first real group column, when headers would need that bit for
    // themselves.
    VecModel marked = VecModel::with_ids({{1, {"a"}}, {GROUP_ID, {"b"}}});
    marked.set_group_columns({});
    EXPECT_DEATH(marked.set_group_columns({0}),
                 "VecModel: row id 9223372036854775808 has the bit group ids are marked with "
                 "\\(GROUP_ID\\)");

    VecModel model = model_of({{"a"}, {"b"}});
    EXPECT_DEATH(model.id_at(2), "VecModel::id_at: display row 2 is past the end \\(2 display rows\\)");
    EXPECT_DEATH(model.cell(5, 0), "VecModel::cell: display row 5");
    EXPECT_DEATH(model.group_of_row(2), "VecModel::group_of_row: display row 2");
    EXPECT_DEATH(model.edit_text(2, 0), "VecModel::edit_text: display row 2");
    EXPECT_DEATH((void)model.set_cell(2, 0, "x"), "VecModel::set_cell: display row 2");
}

TEST(VecModel, SortIsStableAndDescendingReversesOnlyDistinctCells) {
    VecModel model = model_of({{"b"}, {"a"}, {"b"}, {"c"}, {"a"}, {"10"}, {"9"}});
    model.set_sort(0, true);
    // The digits compare as numbers, 9 before 10, and both come before letters. Equal cells keep
    // the app's order: 1 before 4, 0 before 2.
    EXPECT_EQ(display_ids(model), (Ids{6, 5, 1, 4, 0, 2, 3}));
    model.set_sort(0, false);
    // Descending is not the ascending list read backwards: 0 still comes before 2 and 1 before 4.
    EXPECT_EQ(display_ids(model), (Ids{3, 0, 2, 1, 4, 5, 6}));
    expect_display_agrees(model);

    // A column where every cell is equal (or missing) keeps the app's order both ways.
    model.set_sort(4, false);
    EXPECT_EQ(display_ids(model), (Ids{0, 1, 2, 3, 4, 5, 6}));
}

// Rows inserted into a held list show as the whole list set afresh would, under a sort and a
// filter too, and keep being found by id.
TEST(VecModel, InsertedRowsShowAsTheWholeListWould) {
    // One way to insert: the position, an optional sort of column 0 (empty for none), and whether
    // a filter and a grouping are active. Position 9 is past the four held rows and must act as an
    // append.
    struct Case {
        std::size_t at;
        std::optional<bool> ascending;
        bool filtered;
        bool grouped;
    };
    const Case cases[] = {{0, std::nullopt, false, false}, {2, std::nullopt, false, false},
                          {9, std::nullopt, false, false}, {0, true, false, false},
                          {1, false, false, false},        {3, true, true, false},
                          {1, std::nullopt, false, true},  {0, false, true, true}};
    const std::vector<ModelRow> held = {{10, {"c", "1"}}, {11, {"a", "2"}}, {12, {"b", "1"}}, {13, {"b", "2"}}};
    // Column 1 repeats the held values "1" and "2", so no new group arises. A new value would take
    // the next free group number in the grown model but its place in cell order in the fresh one,
    // and the header ids could then differ.
    const std::vector<ModelRow> added = {{20, {"b", "1"}}, {21, {"aa", "2"}}, {22, {"b", "2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at << " sort " << c.ascending.value_or(2) << " grouped "
                                          << c.grouped);
        auto set_up = [&](VecModel& model) {
            if (c.grouped) model.set_group_columns({1});
            if (c.ascending) model.set_sort(0, *c.ascending);
            if (c.filtered) model.set_filter(TextFilter{"a", {}});
        };
        // The view is set up before the insert, so insert_rows has to fit the new rows into an
        // existing sort, filter and grouping.
        VecModel grown = VecModel::with_ids(held);
        set_up(grown);
        grown.insert_rows(c.at, added);

        std::vector<ModelRow> whole = held;
        // The plain vector needs the clamp spelled out, since an iterator past its end is not
        // valid; insert_rows gets the raw position.
        const std::size_t at = std::min(c.at, held.size());
        whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        VecModel fresh = VecModel::with_ids(whole);
        set_up(fresh);

        EXPECT_EQ(display_ids(grown), display_ids(fresh));
        EXPECT_EQ(display_texts(grown, 0), display_texts(fresh, 0));
        EXPECT_EQ(grown.groups().size(), fresh.groups().size());
        expect_display_agrees(grown);
    }
    VecModel model = VecModel::with_ids(held);
    // The message counts positions after the insert: the new 11 is at 1, and the held 11 has moved
    // from 1 to 3 behind the two new rows.
    EXPECT_DEATH(model.insert_rows(0, {{30, {"x"}}, {11, {"y"}}}), "VecModel: rows 3 and 1 both have the id 11");
    // With grouping on, the rule about the marked bit holds for inserted ids as well.
    model.set_group_columns({0});
    EXPECT_DEATH(model.insert_rows(0, {{GROUP_ID | 1, {"x"}}}), "has the bit group ids are marked with");
}

TEST(VecModel, TextFilterSearchesLowerCasedCells) {
    VecModel model = model_of({{"xABy"}, {}, {"nothing", "cab"}, {"\u0130B"}, {"zz"}});
    model.set_filter(TextFilter{"ab", std::nullopt});
    // The cells are lower-cased for the search: "xABy" matches in row 0 and "cab" in the second
    // column of row 2.
    EXPECT_EQ(display_ids(model), (Ids{0, 2}));
    EXPECT_EQ(model.display_index_of(4), std::nullopt);
    expect_display_agrees(model);

    // U+0130 lower-cases to i and a combining dot; the filter text is searched as stored.
    model.set_filter(TextFilter{"i\u0307b", std::nullopt});
    EXPECT_EQ(display_ids(model), (Ids{3}));
    // The filter text itself is not lower-cased, so an upper-case one finds nothing; a caller who
    // wants to ignore case must lower-case it first.
    model.set_filter(TextFilter{"AB", std::nullopt});
    EXPECT_EQ(display_ids(model), Ids{});

    // Listed columns only, skipping those a row lacks; an empty text is found in any cell
    // searched, so only rows without a searched cell fail.
    model.set_filter(TextFilter{"ab", std::vector<std::size_t>{1, 5}});
    // Row 0 also contains "ab", but in column 0, which is not listed.
    EXPECT_EQ(display_ids(model), (Ids{2}));
    model.set_filter(TextFilter{"", std::nullopt});
    EXPECT_EQ(display_ids(model), (Ids{0, 2, 3, 4}));

    // The predicate gets the whole row of cells, so it can judge the row's shape as well as its
    // texts.
    model.set_filter(RowPredicate([](const std::vector<std::string>& cells) { return cells.size() == 2; }));
    EXPECT_EQ(display_ids(model), (Ids{2}));
    model.set_filter(std::nullopt);
    EXPECT_EQ(model.display_count(), 5u);
}

TEST(VecModel, SetCellPadsTheRowAndLeavesTheOrderUntilTheNextRefresh) {
    VecModel model = model_of({{"b", "1"}, {"c", "2"}});
    model.set_sort(0, true);
    ASSERT_TRUE(model.set_cell(0, 5, "new"));
    // Writing column 5 of a two-cell row fills columns 2 to 4 with empty texts.
    EXPECT_EQ(model.rows()[0].cells, (std::vector<std::string>{"b", "1", "", "", "", "new"}));

    // "z" now belongs after "c", yet the row stays where it is until an order is asked for again.
    // Setting the same sort once more is enough to refresh.
    ASSERT_TRUE(model.set_cell(0, 0, "z"));
    EXPECT_EQ(display_ids(model), (Ids{0, 1}));
    model.set_sort(0, true);
    EXPECT_EQ(display_ids(model), (Ids{1, 0}));
}

TEST(VecModel, EditTextOnlyForEditableColumnsOfDataRows) {
    VecModel model = model_of({{"a", "b"}, {"a"}});
    EXPECT_EQ(model.edit_text(0, 0), std::nullopt);
    model.set_editable(1, true);
    EXPECT_EQ(model.edit_text(0, 1), "b");
    // Row 1 lacks this cell but the column is editable, so editing starts from an empty text;
    // nullopt would mean that editing is not allowed.
    EXPECT_EQ(model.edit_text(1, 1), "");
    EXPECT_EQ(model.edit_text(0, 0), std::nullopt);

    model.set_group_columns({0});
    ASSERT_TRUE(model.display()[0].is_group());
    EXPECT_EQ(model.edit_text(0, 1), std::nullopt);
    // Writing to a header is answered with an error result, unlike a display row past the end,
    // which stops the program. The data cell behind it keeps its text.
    const CellResult refused = model.set_cell(0, 1, "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().format(), "A group's row cannot be changed");
    EXPECT_EQ(model.rows()[0].cells[1], "b");
}

TEST(VecModel, ApplyChangesFindsRowsByIdAndSkipsRefusedOnes) {
    VecModel model = VecModel::with_ids({{10, {"a"}}, {20, {"b"}}, {30, {"c"}}});
    model.set_sort(0, false);  // display: 30, 20, 10
    // Row 10 is shown at display row 2, but its change holds 0 for both positions, so the id alone
    // can lead to it.
    const std::vector<CellChange> changes = {
        {"c", "C", 30, 0, 0, std::nullopt},       // still at its display row
        {"a", "A", 10, 0, 0, std::nullopt},       // moved: found by id
        {"b", "B", 20, 0, 1, "not allowed"},      // refused by a check
        {"?", "Q", 99, 0, 0, std::nullopt},       // unknown row
    };
    // There is one entry per change, in the same order. The outer optional is empty when the
    // change was skipped; otherwise the inner result tells whether the write succeeded.
    const std::vector<std::optional<CellResult>> results = model.apply_changes(changes);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0] && *results[0]);
    EXPECT_TRUE(results[1] && *results[1]);
    EXPECT_FALSE(results[2]);
    EXPECT_FALSE(results[3]);
    // The new texts appear in the old order, because the edits do not sort again.
    EXPECT_EQ(display_texts(model, 0), (std::vector<std::string>{"C", "b", "A"}));
}

TEST(VecModel, SummariesAreComputedOncePerRefreshAndDroppedPerColumn) {
    VecModel model = model_of({{"1.5", "1"}, {"2", "x"}, {"3.25", ""}});
    model.set_summary(0, SummaryKind::Sum);
    model.set_summary(1, SummaryKind::Count);
    // Setting a summary computes nothing; the first call of total does, and for its own column
    // alone. So after 1.5 + 2 + 3.25 = 6.75, column 1 is still waiting.
    ASSERT_FALSE(model.summary_state(0)->computed);
    EXPECT_EQ(model.total(0)->text, "6.75");
    EXPECT_TRUE(model.summary_state(0)->computed);
    EXPECT_FALSE(model.summary_state(1)->computed);
    // The count is 2 for three rows: the empty cell is left out, the text "x" is not.
    EXPECT_EQ(model.total(1)->text, "2");

    // An edit drops the result of the edited column and keeps the others. Changing 3.25 to 10 then
    // makes the sum 1.5 + 2 + 10 = 13.5.
    ASSERT_TRUE(model.set_cell(0, 1, "y"));
    EXPECT_TRUE(model.summary_state(0)->computed);
    EXPECT_FALSE(model.summary_state(1)->computed);
    ASSERT_TRUE(model.set_cell(2, 0, "10"));
    EXPECT_FALSE(model.summary_state(0)->computed);
    EXPECT_EQ(model.total(0)->text, "13.5");

    // A refresh drops the computed result, even though a new order does not change the sum.
    model.set_sort(0, true);
    EXPECT_FALSE(model.summary_state(0)->computed);
    // Clearing the summary removes its state, so the pointer is null and must be checked before
    // use in general.
    model.set_summary(0, std::nullopt);
    EXPECT_EQ(model.summary_state(0), nullptr);
    EXPECT_EQ(model.total(0), std::nullopt);
}

// The sort's laid-out keys agree with the row comparison: for random tables, groupings and
// sorts, the order is what a plain stable insertion sort with compare_rows gives.
TEST(VecModel, SortAgreesWithTheRowComparisonOnRandomTables) {
    // The pool is made of near ties: numbers with different spellings, upper and lower case, runs
    // of digits inside text, and long texts that differ only at their end. These are the places
    // where a laid-out key could disagree with a direct comparison.
    const std::vector<std::string> pool = {"", " ", "7", "007", "-0", "0", "2.5", "a", "A", "a1",
                                           "a01", "b10", "b9", std::string(45, 'x') + "1",
                                           std::string(45, 'x') + "01", "\u00C9", "\u00E9"};
    // A fixed seed repeats the same draws on each run.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        // Tables have 0 to 11 rows of 0 to 3 cells, so empty tables and missing cells come up too.
        std::vector<std::vector<std::string>> cells(rng() % 12);
        for (auto& row : cells)
            for (std::size_t c = rng() % 4; c > 0; --c) row.push_back(pool[rng() % pool.size()]);
        VecModel model = model_of(cells);
        std::vector<std::size_t> group_by;
        // Up to two group columns are drawn, and the same one may be drawn twice.
        for (std::size_t n = rng() % 3; n > 0; --n) group_by.push_back(rng() % 3);
        model.set_group_columns(group_by);
        if (rng() % 4 != 0) model.set_sort(rng() % 3, rng() % 2 == 0);

        std::vector<std::size_t> expected;
        for (std::size_t row = 0; row < model.rows().size(); ++row) {
            // The row starts at the end and moves up while it compares as strictly before its
            // neighbour. On a tie it stops, which keeps equal rows in list order.
            std::size_t at = expected.size();
            while (at > 0 && model.compare_rows(row, expected[at - 1])) --at;
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), row);
        }
        // The table is written out for the failure message, so a failing round can be rebuilt by
        // hand.
        std::string table;
        for (const auto& row : cells) {
            for (const auto& cell : row) table += "[" + cell + "]";
            table += "\n";
        }
        for (std::size_t c : group_by) table += "group " + std::to_string(c) + "\n";
        if (model.sort_ascending()) table += "sort " + std::to_string(model.sort_column()) + (*model.sort_ascending() ? " up" : " down");
        // order() holds positions in the app's list, as `expected` does; no filter is set, so each
        // row appears in both.
        ASSERT_EQ(model.order(), expected) << "round " << round << "\n" << table;
        expect_display_agrees(model);
    }
}

// A model whose cells come from a source shows what the same rows as texts show, through
// inserts, a sort, a filter, a grouping, a summary and an edit, and makes only the cells it is
// asked for until one of these needs them all.
TEST(VecModel, CellsFromASourceShowAsTheirTexts) {
    // The app's list, in app order; the source reads it at the row's position.
    std::vector<ModelRow> list = {{10, {"c", "1"}}, {11, {"a", "2"}}, {12, {"b", "1"}}, {13, {"b", "2"}}};
    std::size_t made = 0;
    // The lambda reads `list` and counts through references, so `list` must match the model's rows
    // whenever a cell is made. at() throws on a position outside the list.
    const CellSource source = [&](std::size_t row, std::size_t column) {
        ++made;
        return list.at(row).cells.at(column);
    };
    const auto ids_of = [](std::span<const ModelRow> rows) {
        std::vector<std::uint64_t> ids;
        for (const ModelRow& row : rows) ids.push_back(row.id);
        return ids;
    };
    const std::vector<ModelRow> added = {{20, {"b", "1"}}, {21, {"aa", "2"}}};

    VecModel lazy = VecModel::with_source(ids_of(list), 2, source);
    EXPECT_TRUE(lazy.cells_on_demand());
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(lazy.cell(1, 0).text, "a");
    // Column 5 is past the two columns the model was given, so it is answered as empty without
    // calling the source, and `made` stays at 1.
    EXPECT_EQ(lazy.cell(1, 5).text, "");
    EXPECT_EQ(made, 1u) << "a shown cell is made alone";
    // The list changes before the model hears of it, because the source is asked by position: id
    // 10 moves from 0 to 2, and its cell must then be read there.
    list.insert(list.begin(), added.begin(), added.end());
    lazy.insert_ids(0, ids_of(added));
    EXPECT_EQ(display_ids(lazy), (Ids{20, 21, 10, 11, 12, 13}));
    EXPECT_EQ(display_texts(lazy, 0), (std::vector<std::string>{"b", "aa", "c", "a", "b", "b"}));
    EXPECT_TRUE(lazy.cells_on_demand());

    using Step = std::function<void(VecModel&)>;
    // Each step needs all the cells, to order, search, group or add them up, or to hold an edited
    // text the source does not know. After it the model no longer makes cells on demand.
    const std::pair<const char*, Step> steps[] = {
        {"sort", [](VecModel& m) { m.set_sort(0, false); }},
        {"filter", [](VecModel& m) { m.set_filter(TextFilter{"a", {}}); }},
        {"group", [](VecModel& m) { m.set_group_columns({1}); }},
        {"summary", [](VecModel& m) { m.set_summary(1, SummaryKind::Sum); }},
        {"edit", [](VecModel& m) { (void)m.set_cell(2, 0, "z"); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        VecModel sourced = VecModel::with_source(ids_of(list), 2, source);
        VecModel texts = VecModel::with_ids(list);
        step(sourced);
        step(texts);
        EXPECT_FALSE(sourced.cells_on_demand());
        const std::vector<ModelRow> more = {{30, {"ab", "3"}}};
        list.insert(list.begin() + 1, more.begin(), more.end());
        // The new row's cells are read from `list` during this call, so the row has to be in the
        // list by now.
        sourced.insert_ids(1, ids_of(more));
        texts.insert_rows(1, more);
        // The list is restored for the next step before the comparisons. It now has six rows
        // against the model's seven, so `sourced` must answer from the texts it holds.
        list.erase(list.begin() + 1);
        EXPECT_EQ(display_ids(sourced), display_ids(texts));
        for (std::size_t c = 0; c < 2; ++c) EXPECT_EQ(display_texts(sourced, c), display_texts(texts, c));
        // A total exists after the summary step alone; there both models add 9 from the six listed
        // rows and 3 from the new one.
        EXPECT_EQ(sourced.total(1).has_value(), texts.total(1).has_value());
        if (texts.total(1)) {
            EXPECT_EQ(sourced.total(1)->text, texts.total(1)->text);
        }
        expect_display_agrees(sourced);
    }
    VecModel plain = VecModel::with_ids(list);
    // Ids alone are not enough for a model built from texts, which has no way to make the new
    // cells.
    EXPECT_DEATH(plain.insert_ids(0, Ids{40}), "VecModel::insert_ids: the model has no cell source");
}

}  // namespace
}  // namespace vorla
