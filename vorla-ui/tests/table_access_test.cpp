// What a built table tells a screen reader: its nodes as an update builds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_nodes.hpp"
#include "table_fixture.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {
namespace {

using testing::AccessNodes;
using testing::numbered_rows;
using testing::TableWindow;

// A caption cell (of the totals row or a group header row): a cell at column 0 named `label`.
void expect_caption(const AccessNodes& nodes, WidgetId caption, const char* label) {
    // The label is added to the messages because totals rows and group headers share this helper,
    // and it tells them apart.
    EXPECT_EQ(nodes.of(caption).role, AccessRole::cell) << label;
    EXPECT_EQ(nodes.text(caption, AccessProp::column_index), "0") << label;
    EXPECT_EQ(nodes.text(caption, AccessProp::label), label);
}

TEST(TableAccessNodes, RowsCountFromTheHeaderAndTheTotalsRowComesLast) {
    for (const bool totals : {true, false}) {
        TableWindow w;
        w.table.set_rows(numbered_rows(12));
        if (totals) w.table.model.set_summary(1, SummaryKind::Sum);
        (void)w.table.sort_by(1);
        w.show();
        const AccessNodes nodes(w.ui);
        // With totals, the root's children are the header row, the body and the totals row, in
        // that order; parts.at(0) and parts.at(2) below rely on it.
        const std::vector<WidgetId>& parts = w.ui.children(w.widgets.root);
        const std::string name = totals ? "with totals" : "without";

        EXPECT_EQ(nodes.of(w.widgets.root).role, AccessRole::table) << name;
        // The count includes the header: 12 rows and the header make 13, and the totals row makes
        // 14.
        EXPECT_EQ(nodes.text(w.widgets.root, AccessProp::row_count), totals ? "14" : "13") << name;
        EXPECT_EQ(nodes.text(w.widgets.root, AccessProp::column_count), "4") << name;
        EXPECT_EQ(nodes.text(parts.at(0), AccessProp::row_index), "0") << "the header row";
        EXPECT_EQ(nodes.of(w.widgets.body.viewport).role, AccessRole::row_group) << name;

        const WidgetId first = w.row_widget(0);
        EXPECT_EQ(nodes.of(first).role, AccessRole::row) << name;
        // The header holds index 0, so the first data row is 1.
        EXPECT_EQ(nodes.text(first, AccessProp::row_index), "1") << name;
        EXPECT_EQ(nodes.text(first, AccessProp::selected), "false") << name;
        EXPECT_EQ(nodes.text(first, AccessProp::level), "(unset)") << "an ungrouped table";
        // Nothing is frozen, so the cells are direct children of the row and position 2 is column
        // C.
        const WidgetId cell = w.ui.children(first).at(2);
        EXPECT_EQ(nodes.of(cell).role, AccessRole::cell) << name;
        EXPECT_EQ(nodes.text(cell, AccessProp::column_index), "2") << name;
        EXPECT_EQ(nodes.text(cell, AccessProp::label), "c0") << "a plain cell names itself";

        if (totals) {
            const WidgetId row = parts.at(2);
            // The data rows take 1 to 12, which leaves 13 for the totals row, the last of 14 when
            // counting from 0.
            EXPECT_EQ(nodes.text(row, AccessProp::row_index), "13");
            expect_caption(nodes, w.ui.children(row).front(), "Total");
        }
    }
}

TEST(TableAccessNodes, ColumnHeadersNameTheirColumnAndOnlyTheSortedOneItsDirection) {
    TableWindow w;
    // Has to be set before show(), which builds the button along with the header.
    w.table.columns_button = true;
    w.table.set_rows(numbered_rows(3));
    (void)w.table.sort_by(2);
    w.show();
    const AccessNodes nodes(w.ui);
    const char* titles[] = {"A", "B", "C", "D"};
    for (std::size_t p = 0; p < w.widgets.header_cells.size(); ++p) {
        const WidgetId cell = w.widgets.header_cells[p];
        EXPECT_EQ(nodes.of(cell).role, AccessRole::column_header) << p;
        EXPECT_EQ(nodes.text(cell, AccessProp::label), titles[p]) << p;
        EXPECT_EQ(nodes.text(cell, AccessProp::column_index), std::to_string(p));
        // One sort makes column C ascending. The other headers carry no direction at all, rather
        // than some value for "none".
        EXPECT_EQ(nodes.text(cell, AccessProp::sort_direction), p == 2 ? "ascending" : "(unset)");
    }
    const WidgetId button = w.widgets.columns_widget;
    EXPECT_EQ(nodes.of(button).role, AccessRole::button);
    EXPECT_EQ(nodes.text(button, AccessProp::label), "Columns");
    EXPECT_EQ(nodes.text(button, AccessProp::has_popup), "menu");
    // The popup is announced even while the menu is closed; only the expanded state tells whether
    // it is open.
    EXPECT_EQ(nodes.text(button, AccessProp::expanded), "false");
}

TEST(TableAccessNodes, AGroupedTableIsATreeGridWithLevelsByDepth) {
    TableWindow w;
    w.table.set_rows(numbered_rows(6));
    (void)w.table.set_grouping({2, 3});
    w.show();
    const AccessNodes nodes(w.ui);
    EXPECT_EQ(nodes.of(w.widgets.root).role, AccessRole::tree_grid);
    // 0: the group c0, 1: d inside it, 2: a data row of both.
    struct Case {
        // A display row, which counts group header rows as well as data rows.
        std::uint64_t row;
        const char* level;
        const char* expanded;
    };
    for (const Case& c : {Case{0, "1", "true"}, Case{1, "2", "true"}, Case{2, "3", "(unset)"}}) {
        // Levels start at 1 and grow with the depth, so a data row under two groups is at 3. It
        // has nothing to open, and therefore no expanded state.
        EXPECT_EQ(nodes.text(w.row_widget(c.row), AccessProp::level), c.level) << c.row;
        EXPECT_EQ(nodes.text(w.row_widget(c.row), AccessProp::expanded), c.expanded) << c.row;
    }
    // The caption is column title, value and row count. The C values repeat every three rows, so
    // of six rows c0 holds numbers 0 and 3: two.
    expect_caption(nodes, w.ui.children(w.row_widget(0)).front(), "C: c0 (2)");
}

TEST(TableAccessNodes, ByCellsTheCurrentCellIsTheBodysActiveDescendant) {
    TableWindow w;
    w.table.cell_selection = true;
    w.table.set_rows(numbered_rows(4));
    // Rows are selected by id, not by position. The ids run from 1000, so 1002 is display row 2,
    // the one with "a2".
    w.table.select_row(1002);
    w.show();
    // The body keeps the focus itself and points to the current cell. The focus is set before the
    // nodes are collected.
    w.ui.focus(w.widgets.body.viewport);
    const AccessNodes nodes(w.ui);
    const WidgetId row = w.row_widget(2);
    const WidgetId current = w.ui.children(row).front();
    const auto* descendant =
        nodes.of(w.widgets.body.viewport).get_as<AccessNodeRef>(AccessProp::active_descendant);
    // Stops the test here, since the pointer is read on the next line.
    ASSERT_NE(descendant, nullptr);
    // The node refers to the cell by its access id, which is derived from the widget id.
    EXPECT_EQ(descendant->id, access_widget_id(current));
    EXPECT_EQ(nodes.text(row, AccessProp::selected), "(unset)") << "rows keep no selection";
    EXPECT_EQ(nodes.text(current, AccessProp::label), "a2");
    EXPECT_EQ(nodes.text(current, AccessProp::selected), "true");
    EXPECT_EQ(nodes.text(current, AccessProp::column_index), "0");
}

}  // namespace
}  // namespace vorla
