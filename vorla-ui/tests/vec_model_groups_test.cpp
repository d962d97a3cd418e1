/*
 * Checks how a VecModel shows its rows under group headers. Display rows mix headers, whose ids
 * are GROUP_ID plus a number, with data rows, whose ids here are their positions in the app's
 * list. The tests group, sort, filter or collapse a small table and compare the resulting id
 * sequence, and expect_display_agrees is run on several of the resulting models.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/tests/model_fixture.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {
namespace {

using testing::display_ids;
using testing::expect_display_agrees;
using testing::model_of;
using Ids = std::vector<std::uint64_t>;

TEST(VecModelGroups, RunsOfExactlyEqualLabelsInCellOrder) {
    VecModel model = model_of({{"a", "1"}, {"A", "2"}, {"a", "3"}});
    model.set_group_columns({0});
    ASSERT_EQ(model.groups().size(), 2u);
    // "A" comes before "a" in cell order, so row 1 leads and its group gets number 0. Rows 0 and 2
    // are apart in the list but share one group.
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 0, 1, GROUP_ID + 1, 0, 2}));
    const std::optional<GroupInfo> upper = model.group_of_row(0);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->label, "A");
    EXPECT_EQ(upper->row_count, 1u);
    EXPECT_EQ(upper->level, 0u);
    EXPECT_TRUE(upper->expanded);
    EXPECT_EQ(model.group_of_row(2)->label, "a");
    EXPECT_EQ(model.group_of_row(2)->row_count, 2u);
    expect_display_agrees(model);
}

TEST(VecModelGroups, GroupsFollowADescendingSortOfTheirOwnColumnOnly) {
    VecModel model = model_of({{"x", "2"}, {"y", "1"}, {"x", "3"}, {"y", "4"}});
    model.set_group_columns({0});
    model.set_sort(1, false);
    // Sorting by column 1 reorders rows inside each group (x: 3 then 2, y: 4 then 1) while the
    // groups stay ascending.
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 0, 2, 0, GROUP_ID + 1, 3, 1}));
    model.set_sort(0, false);
    // Now the groups themselves turn round, and their rows, equal in column 0, return to the app's
    // order.
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 1, 1, 3, GROUP_ID + 0, 0, 2}));
}

// Two levels: continent, then country.
VecModel two_levels() {
    VecModel model = model_of({{"eu", "fr", "1"},
                               {"as", "jp", "2"},
                               {"eu", "de", "3"},
                               {"eu", "fr", "4"},
                               {"as", "jp", "5"}});
    model.set_group_columns({0, 1});
    return model;
}

TEST(VecModelGroups, CollapsingAnOuterGroupHidesItsSubGroupsUntilExpanded) {
    VecModel model = two_levels();
    // as(G0) > jp(G1); eu(G2) > de(G3), fr(G4).
    const Ids all = {GROUP_ID + 0, GROUP_ID + 1, 1, 4, GROUP_ID + 2, GROUP_ID + 3, 2, GROUP_ID + 4, 0, 3};
    ASSERT_EQ(display_ids(model), all);

    // Collapsing fr hides its rows 0 and 3 but keeps its header; collapsing eu next hides the
    // headers below it as well.
    model.set_expanded(GROUP_ID + 4, false);
    EXPECT_EQ(display_ids(model),
              (Ids{GROUP_ID + 0, GROUP_ID + 1, 1, 4, GROUP_ID + 2, GROUP_ID + 3, 2, GROUP_ID + 4}));
    model.set_expanded(GROUP_ID + 2, false);
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 0, GROUP_ID + 1, 1, 4, GROUP_ID + 2}));
    // A hidden header and a hidden data row are both without a display index.
    EXPECT_EQ(model.display_index_of(GROUP_ID + 3), std::nullopt);
    EXPECT_EQ(model.display_index_of(0), std::nullopt);
    EXPECT_FALSE(model.group_of_row(4)->expanded);
    expect_display_agrees(model);

    // fr kept its own collapsed state while eu was closed, so its rows stay hidden until it is
    // expanded itself.
    model.set_expanded(GROUP_ID + 2, true);
    EXPECT_EQ(display_ids(model),
              (Ids{GROUP_ID + 0, GROUP_ID + 1, 1, 4, GROUP_ID + 2, GROUP_ID + 3, 2, GROUP_ID + 4}));
    model.set_expanded(GROUP_ID + 4, true);
    EXPECT_EQ(display_ids(model), all);
}

TEST(VecModelGroups, PathsKeepTheirIdsSoCollapsedGroupsStayCollapsed) {
    VecModel model = two_levels();
    model.set_expanded(GROUP_ID + 0, false);
    // Descending continents put eu before as. The countries are another column and stay ascending:
    // de, then fr.
    model.set_sort(0, false);
    // jp is still counted, though its header is hidden under the collapsed as.
    EXPECT_EQ(model.groups().size(), 5u);
    EXPECT_EQ(display_ids(model),
              (Ids{GROUP_ID + 2, GROUP_ID + 3, 2, GROUP_ID + 4, 0, 3, GROUP_ID + 0}));
    EXPECT_TRUE(model.is_collapsed(GROUP_ID + 0));

    // A new path gets the next number; the same label under another parent is another path.
    model.set_group_columns({1});
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 5, 2, GROUP_ID + 6, 0, 3, GROUP_ID + 7, 1, 4}));
    expect_display_agrees(model);
}

TEST(VecModelGroups, GroupIdsAreRowIdsWhileGroupingIsOff) {
    // Without grouping an id with the GROUP_ID bit is a plain row id, so it is found as one.
    VecModel model = VecModel::with_ids({{GROUP_ID + 0, {"a"}}, {1, {"b"}}});
    EXPECT_EQ(model.display_index_of(GROUP_ID + 0), 0u);
    EXPECT_EQ(model.display_index_of(GROUP_ID + 1), std::nullopt);

    VecModel grouped = two_levels();
    // Turning grouping off retires the header ids; row 4 is then at display row 4.
    grouped.set_group_columns({});
    EXPECT_EQ(grouped.display_index_of(GROUP_ID + 0), std::nullopt);
    EXPECT_EQ(grouped.display_index_of(4), 4u);
}

TEST(VecModelGroups, FilteredRowsLeaveTheirGroups) {
    VecModel model = two_levels();
    model.set_filter(TextFilter{"jp", std::vector<std::size_t>{1}});
    // The eu groups vanish with their last rows, and the remaining headers keep their numbers.
    EXPECT_EQ(display_ids(model), (Ids{GROUP_ID + 0, GROUP_ID + 1, 1, 4}));
    EXPECT_EQ(model.display_index_of(0), std::nullopt);
}

TEST(VecModelGroups, HeadersShowTheirGroupsSummaryAndTheTotalIncludesCollapsedRows) {
    VecModel model = two_levels();
    model.set_summary(2, SummaryKind::Sum);
    model.set_column_align(2, CellAlign::End);
    model.set_expanded(GROUP_ID + 2, false);
    // as(G0) 2+5, jp(G1) 2+5, eu(G2) 1+3+4 collapsed.
    EXPECT_EQ(model.cell(0, 2).text, "7");
    EXPECT_EQ(model.cell(0, 2).align, CellAlign::End);
    EXPECT_EQ(model.cell(1, 2).text, "7");
    EXPECT_EQ(model.cell(4, 2).text, "8");
    // A header's cell is empty in a column without a summary.
    EXPECT_EQ(model.cell(4, 1).text, "");
    EXPECT_EQ(model.total(2)->text, "15");
    EXPECT_EQ(model.total(2)->align, CellAlign::End);
}

}  // namespace
}  // namespace vorla
