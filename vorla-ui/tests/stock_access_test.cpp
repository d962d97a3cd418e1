// The overrides that tables, property grids and tree views give their widgets.

#include <gtest/gtest.h>

#include <optional>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/property_grid_access.hpp"
#include "vorla-ui/ui/access/table_access.hpp"
#include "vorla-ui/ui/access/tree_view_access.hpp"

namespace vorla {
namespace {

// Checks the accessibility overrides that the builders for tables, property grids and tree views
// put on a style. Each builder takes a style and a description of the widget and returns the style
// with `access_override` set; this helper reads the node out of it and requires that it's there.
// The result is a reference into the style, often a temporary, so tests that look at a node in
// more than one statement copy it first. A property that doesn't apply is expected to be absent,
// which is why `has` is checked beside the values.
const AccessNode& node(const Style& style) { return *style.access_override; }

TEST(TableAccess, CountsAndIndexesCountTheHeaderAndTotalsRows) {
    // 12 data rows, 4 columns, no grouping, and a totals row or none. The header adds one to the
    // row count and the totals row another: 14 with totals, 13 without.
    const TableAccessShape totals{12, 4, 0, true};
    const TableAccessShape plain{12, 4, 0, false};
    EXPECT_EQ(node(table_access({}, totals)).role, AccessRole::table);
    EXPECT_EQ(node(table_access({}, totals)).count(AccessProp::row_count), 14u);
    EXPECT_EQ(node(table_access({}, plain)).count(AccessProp::row_count), 13u);
    EXPECT_EQ(node(table_access({}, totals)).count(AccessProp::column_count), 4u);
    // Indexes start at 0 with the header, the data rows take 1 to 12, and the totals row follows
    // at 13.
    EXPECT_EQ(node(table_totals_row_access({}, totals)).count(AccessProp::row_index), 13u);
    EXPECT_EQ(node(table_header_row_access({})).count(AccessProp::row_index), 0u);
    // The third value says whether the table keeps a current column. Data row 0 lands at index 1,
    // behind the header.
    const AccessNode first = node(table_row_access({}, plain, TableRowAccess{0, true, false, std::nullopt}));
    EXPECT_EQ(first.count(AccessProp::row_index), 1u);
    EXPECT_EQ(first.boolean(AccessProp::selected), true);
    EXPECT_FALSE(first.has(AccessProp::level)) << "an ungrouped table's rows have no level";
    EXPECT_FALSE(node(table_row_access({}, plain, TableRowAccess{0, true, true, std::nullopt})).has(AccessProp::selected))
        << "a table that keeps a current column selects cells, not rows";
    const AccessNode caption = node(table_totals_caption_access({}, "Total"));
    EXPECT_EQ(caption.count(AccessProp::column_index), 0u);
    EXPECT_EQ(*caption.text(AccessProp::label), "Total");
}

TEST(TableAccess, AGroupedTableIsATreeGridWithLevels) {
    // Two grouping levels; a number above 0 here is what turns the role from table into tree grid.
    const TableAccessShape grouped{6, 3, 2, false};
    EXPECT_EQ(node(table_access({}, grouped)).role, AccessRole::tree_grid);
    struct Case {
        std::optional<TableGroupAccess> group;
        std::uint64_t level;
    };
    // Levels count from 1: a group row at depth 0 is level 1 and one at depth 1 is level 2. A data
    // row has no group of its own and comes below both, at level 3.
    for (const Case& c : {Case{TableGroupAccess{0, true}, 1}, {TableGroupAccess{1, false}, 2}, {std::nullopt, 3}}) {
        const AccessNode row = node(table_row_access({}, grouped, TableRowAccess{2, false, false, c.group}));
        EXPECT_EQ(row.count(AccessProp::level), c.level);
        // Data rows can't be opened, so they carry no expanded state at all, rather than a false
        // one.
        EXPECT_EQ(row.has(AccessProp::expanded), c.group.has_value());
        if (c.group) {
            EXPECT_EQ(row.boolean(AccessProp::expanded), c.group->open);
        }
    }
}

TEST(TableAccess, HeadersAndCells) {
    // An unsorted column leaves the direction out.
    EXPECT_FALSE(node(table_column_header_access({}, "Time", 1, std::nullopt)).has(AccessProp::sort_direction));
    EXPECT_EQ(*node(table_column_header_access({}, "Time", 1, AccessSortDirection::descending))
                   .get_as<AccessSortDirection>(AccessProp::sort_direction),
              AccessSortDirection::descending);
    const AccessNode button = node(table_columns_button_access({}, "Columns", true));
    // The button announces that it opens a menu, and separately whether that menu is open now.
    EXPECT_EQ(*button.get_as<AccessHasPopup>(AccessProp::has_popup), AccessHasPopup::menu);
    EXPECT_EQ(button.boolean(AccessProp::expanded), true);
    struct Case {
        TableCellAccess cell;
        bool labelled;
    };
    // A cell gets a label when it has a text and at least one of its three flags is set. The first
    // case has text but no flag, the next three set one flag each, and the last sets all three
    // with an empty text; the first and last stay without a label.
    for (const Case& c : {Case{{2, "12.3", false, false, false}, false},
                          {{2, "12.3", true, false, false}, true},
                          {{2, "12.3", false, true, false}, true},
                          {{2, "12.3", false, false, true}, true},
                          {{2, "", true, true, true}, false}}) {
        const AccessNode cell = node(table_cell_access({}, c.cell));
        EXPECT_EQ(cell.count(AccessProp::column_index), 2u);
        EXPECT_EQ(cell.has(AccessProp::label), c.labelled);
        // Compares presence, not value: an unselected cell has no selected property.
        EXPECT_EQ(cell.has(AccessProp::selected), c.cell.selected);
    }
}

TEST(PropertyGridAccess, ReadOnlyRowsTakeTheirRoleFromTheValue) {
    struct Case {
        PropertyValueKind kind;
        AccessRole role;
    };
    // Number and integer share a role, and colours are presented as text. Booleans are checked
    // apart below, since their state isn't kept as a value.
    for (const Case& c : {Case{PropertyValueKind::number, AccessRole::spin_button},
                          {PropertyValueKind::integer, AccessRole::spin_button},
                          {PropertyValueKind::choice, AccessRole::combo_box},
                          {PropertyValueKind::date, AccessRole::date_input},
                          {PropertyValueKind::color, AccessRole::text_input},
                          {PropertyValueKind::text, AccessRole::text_input}}) {
        const AccessNode row = node(read_only_property_access({}, {c.kind, "Name", "", false, std::nullopt}));
        EXPECT_EQ(row.role, c.role);
        // The value is present even when empty, so a reader can tell an unset property from one
        // without a value.
        EXPECT_EQ(*row.text(AccessProp::value), "") << "an unset date has an empty value";
        EXPECT_TRUE(row.has_flag(AccessFlag::read_only));
        EXPECT_FALSE(row.has(AccessProp::description));
    }
    // The state goes into `toggled`, and the text "yes" isn't repeated as a value.
    const AccessNode flag =
        node(read_only_property_access({}, {PropertyValueKind::boolean, "Visible", "yes", true, "Shown on start"}));
    EXPECT_EQ(flag.role, AccessRole::check_box);
    EXPECT_EQ(flag.boolean(AccessProp::toggled), true);
    EXPECT_TRUE(flag.has_flag(AccessFlag::read_only));
    EXPECT_FALSE(flag.has(AccessProp::value));
    EXPECT_EQ(*flag.text(AccessProp::description), "Shown on start");
}

TEST(PropertyGridAccess, EditorsPreferTheirOwnDescription) {
    // The editor's description wins over the property's; the property's fills in when the editor
    // has none, and with neither the property is left out.
    EXPECT_EQ(*node(property_boolean_editor_access({}, "Wrap", "editor", "property")).text(AccessProp::description),
              "editor");
    EXPECT_EQ(*node(property_text_editor_access({}, "Name", std::nullopt, "property")).text(AccessProp::description),
              "property");
    EXPECT_FALSE(node(property_text_editor_access({}, "Name", std::nullopt, std::nullopt)).has(AccessProp::description));
    // The picker opens a dialog, and its closed state is reported as expanded = false, not left
    // out.
    const AccessNode picker = node(property_color_button_access({}, "Choose color", false));
    EXPECT_EQ(*picker.get_as<AccessHasPopup>(AccessProp::has_popup), AccessHasPopup::dialog);
    EXPECT_EQ(picker.boolean(AccessProp::expanded), false);
}

TEST(TreeViewAccess, RowsAndPlaceholders) {
    // Depth 2 becomes level 3, as levels count from 1 while depths count from 0. The last argument
    // is the open state; none marks a leaf, which then has no expanded property.
    const AccessNode leaf = node(tree_row_access({}, "main.cpp", 2, false, std::nullopt));
    EXPECT_EQ(leaf.role, AccessRole::tree_item);
    EXPECT_EQ(leaf.count(AccessProp::level), 3u);
    EXPECT_EQ(leaf.boolean(AccessProp::selected), false);
    EXPECT_FALSE(leaf.has(AccessProp::expanded));
    EXPECT_EQ(node(tree_row_access({}, "src", 0, true, true)).boolean(AccessProp::expanded), true);
    // The placeholder stands among the rows at its depth, 1 giving level 2, and is marked busy.
    const AccessNode loading = node(tree_placeholder_access({}, "Loading\u2026", 1));
    EXPECT_TRUE(loading.has_flag(AccessFlag::busy));
    EXPECT_EQ(loading.count(AccessProp::level), 2u);
    EXPECT_EQ(node(tree_list_access({})).role, AccessRole::tree);
}

}  // namespace
}  // namespace vorla
