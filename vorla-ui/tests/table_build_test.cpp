/*
 * Builds tables in a test window and checks the widgets that come out: their styles, rectangles,
 * scroll links and accessible properties. A test sets the table's state, has it built and laid
 * out, and then looks widgets up through the ids recorded by that build. Which rows get built
 * depends on the scroll offset and on the viewport height of an earlier layout, so scrolling comes
 * before building. Between builds, apply_pending() handles what only layout can tell, such as
 * where the editor or drop marker is, and returns a change when the table has to be built again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/table.hpp"
#include "vorla-ui/widgets/table_rows.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using testing::numbered_rows;
using testing::placed;
using testing::TableWindow;

using testing::changed;

// Tells a style without an access node from a node that lacks the property, so a failed comparison
// shows which of the two happened.
std::string property(const Style& style, AccessProp prop) {
    if (!style.access_override) return "(no node)";
    return access_property_text(*style.access_override, prop).value_or("(unset)");
}

// The end is not included: range(0, 3) is 0, 1, 2, and equal bounds give an empty list.
std::vector<std::uint64_t> range(std::uint64_t first, std::uint64_t end) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t r = first; r < end; ++r)
        out.push_back(r);
    return out;
}

TEST(TableCellStyle, ACellBoxOverlapsItsNeighboursAndCarriesA2PxOutline) {
    const Rgba outline{1.0f, 0.0f, 0.0f, 1.0f};
    Style base;
    base.font_weight = 700;
    const Style cell = Style::table_cell(base, 100.0f, outline);
    // 3 px are added on each side of the 100, and the margins of -3 take them back. The box
    // overlaps its neighbours by 3 px but still uses 100 px of the row, and the padding of 3 keeps
    // its content in place.
    EXPECT_EQ(cell.layout.size.width, StyleLength::px(106.0f));
    EXPECT_EQ(cell.layout.min_size.width, StyleLength::px(106.0f));
    EXPECT_EQ(cell.layout.size.height, StyleLength::percent(100.0f));
    EXPECT_EQ(cell.layout.margin.left, StyleLength::px(-3.0f));
    EXPECT_EQ(cell.layout.margin.right, StyleLength::px(-3.0f));
    EXPECT_EQ(cell.layout.padding.left, StyleLength::px(3.0f));
    EXPECT_EQ(cell.layout.padding.right, StyleLength::px(3.0f));
    // The outline is set twice: the layout border reserves the room, and border_width below is the
    // width of the border itself.
    EXPECT_EQ(cell.layout.border, StyleEdges::all(StyleLength::px(2.0f)));
    EXPECT_EQ(cell.border_width, 2.0f);
    EXPECT_EQ(cell.border_color, outline);
    EXPECT_EQ(cell.explicit_flags & 0x3C, 0x3C);
    // Properties that the cell box does not use are carried over from the base style.
    EXPECT_EQ(cell.font_weight, 700);

    // with_tooltip() leaves its argument as it is and returns the changed style; nullopt clears a
    // tooltip that was set.
    EXPECT_EQ(with_tooltip(cell, "why").tooltip, std::optional<std::string>("why"));
    EXPECT_EQ(with_tooltip(with_tooltip(cell, "why"), std::nullopt).tooltip, std::nullopt);
}

// One cell of a 100 px column starting at x = 50 of a row, laid out.
struct CellWindow {
    Ui ui{Fonts()};
    WidgetId cell;

    explicit CellWindow(bool current, bool selected) {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(placed(0, 0, 800, 600));
            Style row = placed(50, 0, 700, 24);
            const WidgetId parent = u.panel(root, row);
            // 94 is the column's 100 px less the 6 px gap between cells, and 2 is the column index
            // reported to accessibility.
            cell =
                Table::build_cell(u, parent, ModelCell{"text", {}, {}}, 94.0f, 2, current, selected);
        });
        (void)ui.layout(800.0f, 600.0f);
    }
    const Style& style() const { return ui.node(cell).build.given_style; }
};

TEST(TableCells, PlainCellsAreLabelsAndDecoratedOnesPanelsOverTheGap) {
    // A copy is needed because the temporary Ui is gone at the end of this statement.
    const Palette palette = Ui(Fonts()).theme().palette;
    struct Case {
        bool current;
        bool selected;
        bool label;
        float x;
        float width;
        bool filled;
        bool outlined;
    };
    // A plain cell starts at 50 and is 94 wide. A filled or outlined one also covers half of the 6
    // px gap on each side, so it starts at 47 and is 100 wide. The text keeps its place in both
    // forms.
    for (const Case& c : std::vector<Case>{{false, false, true, 50.0f, 94.0f, false, false},
                                           {false, true, false, 47.0f, 100.0f, true, false},
                                           {true, false, false, 47.0f, 100.0f, false, true},
                                           {true, true, false, 47.0f, 100.0f, true, true}}) {
        const CellWindow w(c.current, c.selected);
        const std::string name =
            std::string(c.current ? "current" : "") + (c.selected ? " selected" : "");
        EXPECT_EQ(std::holds_alternative<LabelContent>(w.ui.node_text(w.cell)), c.label) << name;
        ASSERT_TRUE(w.ui.rect(w.cell)) << name;
        EXPECT_EQ(w.ui.rect(w.cell)->x, c.x) << name;
        EXPECT_EQ(w.ui.rect(w.cell)->width, c.width) << name;
        EXPECT_EQ(w.style().background == palette.selected, c.filled) << name;
        EXPECT_EQ(w.style().border_width == 2.0f && w.style().border_color == palette.focus_outline,
                  c.outlined)
            << name;
        // A label is named by its own text. The panel of a decorated cell has no text of its own,
        // so it needs the name as a property.
        EXPECT_EQ(property(w.style(), AccessProp::label), c.label ? "(unset)" : "text") << name;
        EXPECT_EQ(property(w.style(), AccessProp::column_index), "2") << name;
    }
}

TEST(TableCells, ATextWiderThanItsCellKeepsToOneLineCutWithDots) {
    for (const bool selected : {false, true}) {
        // Real fonts are loaded here because the cut depends on the measured width of the text.
        Ui ui{Fonts::with_builtin_fonts()};
        WidgetId cell;
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(placed(0, 0, 800, 600));
            const WidgetId parent = u.panel(root, placed(50, 0, 700, 24));
            cell = Table::build_cell(u, parent, ModelCell{"59:59.99 59:59.99 59:59.99", {}, {}}, 60.0f, 2,
                                     false, selected);
        });
        (void)ui.layout(800.0f, 600.0f);
        // A plain cell is the label itself; a selected one is a panel with the label as its first
        // child.
        const WidgetId label = selected ? ui.children(cell).at(0) : cell;
        const text::TextBuffer& buffer = UiInternal::text_state(ui).layouts.find(label)->buffer;
        std::string shown;
        for (const text::BufferLine& line : buffer.lines()) shown += line.text();
        std::size_t rows = 0;
        // Counts the rows as laid out. A text that wrapped would give more than one even if the
        // buffer held a single line.
        text::LayoutRunIter runs = buffer.layout_runs();
        while (runs.next()) ++rows;
        EXPECT_EQ(rows, 1u) << (selected ? "selected" : "plain");
        // The dots are part of the buffer's text, so the cut happens in the text and is not just a
        // matter of clipping.
        EXPECT_TRUE(shown.ends_with("...")) << shown;
    }
}

TEST(TableFrozen, TheEffectiveFrozenCountAndTheSplit) {
    struct Case {
        const char* name;
        std::size_t frozen;
        std::vector<std::size_t> hide;
        bool columns_button;
        // The frozen count after limits: at least one shown column stays free to scroll. Freezing
        // 9 of 4 columns gives 3, and freezing 2 when one column is shown gives 0.
        std::size_t k;
        // Whether the header keeps some cells in a scrolling part of their own. The columns button
        // alone causes this too, since it has to stay put while the titles scroll.
        bool split;
    };
    const std::vector<Case> cases = {
        {"frozen past the columns", 9, {}, false, 3, true},
        {"frozen 2 of 4", 2, {}, false, 2, true},
        {"one column shown", 2, {0, 1, 2}, false, 0, false},
        {"nothing frozen", 0, {}, false, 0, false},
        {"columns button alone", 0, {}, true, 0, true},
    };
    for (const Case& c : cases) {
        TableWindow w;
        w.table.set_rows(numbered_rows(3));
        w.table.frozen = c.frozen;
        w.table.columns_button = c.columns_button;
        for (const std::size_t column : c.hide)
            (void)w.table.set_column_visible(column, false);
        w.show();
        EXPECT_EQ(w.widgets.frozen_shown, c.k) << c.name;
        // The separate sideways scroller exists only with frozen columns; otherwise the body
        // scrolls sideways itself.
        EXPECT_EQ(w.widgets.hscroll.is_none(), c.k == 0) << c.name;

        // The parent of the first header cell is the header row, a child of the root, unless that
        // cell already lies in the scrolling part. This happens when the split comes from the
        // button alone.
        const WidgetId header = *w.ui.parent(w.widgets.header_cells.front());
        const bool first_in_part = w.ui.parent(header) != w.widgets.root;
        EXPECT_EQ(first_in_part, c.split && c.k == 0) << c.name;
        const WidgetId last_parent = *w.ui.parent(w.widgets.header_cells.back());
        const WidgetId header_row = first_in_part ? *w.ui.parent(header) : header;
        EXPECT_EQ(last_parent != header_row, c.split) << c.name;

        // The header's scrolling part, or the whole header row without a split, is linked to
        // whatever scrolls the rows sideways. Without the link the titles would drift away from
        // their columns.
        const WidgetId target = c.k > 0 ? w.widgets.hscroll : w.widgets.body.viewport;
        const WidgetId* link = UiInternal::scroll_state(w.ui).links.find(last_parent);
        ASSERT_NE(link, nullptr) << c.name;
        EXPECT_EQ(*link, target) << c.name;
        if (c.columns_button) {
            // The button is the last child of the header row itself, outside the scrolling part.
            EXPECT_EQ(w.ui.children(header_row).back(), w.widgets.columns_widget) << c.name;
        }
    }
}

TEST(TableHeader, OnlyAVisibleSortedColumnShowsAMark) {
    TableWindow w;
    w.table.set_rows(numbered_rows(3));
    (void)w.table.sort_by(1);
    (void)w.table.sort_by(1);
    w.show();
    ASSERT_EQ(w.widgets.header_cells.size(), 4u);
    for (std::size_t p = 0; p < 4; ++p) {
        const WidgetId cell = w.widgets.header_cells[p];
        // A header cell holds its title, and the sorted one a mark as well. Sorting the same
        // column twice has turned ascending into descending.
        EXPECT_EQ(w.ui.children(cell).size(), p == 1 ? 2u : 1u) << p;
        EXPECT_EQ(property(w.style_of(cell), AccessProp::sort_direction),
                  p == 1 ? "descending" : "(unset)");
        EXPECT_EQ(property(w.style_of(cell), AccessProp::column_index), std::to_string(p));
    }
    (void)w.table.set_column_visible(1, false);
    w.show();
    // The table is still sorted by B, but B is hidden, and no other header takes over its mark.
    for (const WidgetId cell : w.widgets.header_cells)
        EXPECT_EQ(w.ui.children(cell).size(), 1u);
}

TEST(TableHeader, TheAccessibleRowCountHoldsTheHeaderAndTotals) {
    for (const bool totals : {false, true}) {
        for (const std::size_t rows : {0u, 5u}) {
            TableWindow w;
            w.table.set_rows(numbered_rows(rows));
            if (totals) w.table.model.set_summary(1, SummaryKind::Sum);
            w.show();
            // The total counts rows that a screen reader can reach, not only data: an empty table
            // reports 1 for its header, and 5 rows with totals report 7.
            EXPECT_EQ(property(w.style_of(w.widgets.root), AccessProp::row_count),
                      std::to_string(rows + 1 + (totals ? 1 : 0)));
            EXPECT_EQ(w.widgets.body.rows.empty(), rows == 0);
        }
    }
}

TEST(TableBody, OnlyTheRowsNearTheViewportAreBuilt) {
    struct Case {
        const char* name;
        float scale;
        std::size_t rows;
        float offset;  // logical
        // The expected rows follow from a row height of 24. An offset of 2400 puts row 100 at the
        // top, ten rows fit in 240, and four more are built on each side: 96 up to but not
        // including 114. At the top there is nothing above, so it is 0 to 14, and a short table
        // stops at its last row.
        std::uint64_t first;
        std::uint64_t end;
    };
    const std::vector<Case> cases = {
        {"deep", 1.0f, 10'000, 2400.0f, 96, 114},
        {"deep at scale 2", 2.0f, 10'000, 2400.0f, 96, 114},
        {"top", 1.0f, 10'000, 0.0f, 0, 14},
        {"three rows", 1.0f, 3, 0.0f, 0, 3},
    };
    for (const Case& c : cases) {
        TableWindow w(c.scale);
        w.table.set_rows(numbered_rows(c.rows));
        w.fit_body(240.0f);
        // Scroll offsets are in physical pixels, so the logical offset is multiplied by the scale.
        // At scale 2 the same rows must come out.
        w.scroll(c.offset * c.scale);
        w.build();
        EXPECT_EQ(w.built_rows(), range(c.first, c.end)) << c.name;
        EXPECT_EQ(w.widgets.body.row_count, c.rows) << c.name;
    }
    // Before the first layout the viewport has no height to go by, so a fixed 32 rows from the top
    // are built.
    TableWindow fresh;
    fresh.table.set_rows(numbered_rows(10'000));
    fresh.build();
    EXPECT_EQ(fresh.built_rows(), range(0, 32));
}

TEST(TableBody, TheEditedRowIsBuiltLastWhenScrolledAwayAndKeepsItsFocus) {
    TableWindow w;
    w.table.set_rows(numbered_rows(10'000));
    w.table.model.set_editable(0, true);
    w.table.select_row(1005);
    // In order: the text before editing, the text typed so far, the error, the row's id, its
    // display row and the column.
    w.table.edit = CellEdit{"a5", "a5 typed", std::nullopt, 1005, 5, 0};
    w.table.focus_editor = true;
    w.fit_body(240.0f);
    EXPECT_EQ(w.ui.focused(), std::optional(w.widgets.editor));
    // The editor already has the focus, so this call only clears the request and asks for no
    // build.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), std::nullopt);
    EXPECT_FALSE(w.table.focus_editor);

    w.scroll(4800.0f);
    w.build();
    w.lay_out();
    const std::vector<std::uint64_t> built = w.built_rows();
    // Row 5 comes after the visible rows in the built list, so it is taken off before the
    // comparison. An offset of 4800 puts row 200 at the top, which gives 196 to 214 with the four
    // extra rows on each side.
    EXPECT_EQ(std::vector<std::uint64_t>(built.begin(), built.end() - 1), range(196, 214));
    EXPECT_EQ(built.back(), 5u);
    EXPECT_TRUE(w.widgets.editor_shown);
    EXPECT_EQ(w.ui.text(w.widgets.editor), "a5 typed");
    EXPECT_EQ(w.ui.focused(), std::optional(w.widgets.editor));
    // Built last but placed where it belongs: row 5 starts at 5 * 24 = 120, far above the viewport
    // once 4800 px are scrolled. Keeping the row is what preserves the typed text and the focus.
    EXPECT_EQ(w.ui.rect(w.row_widget(5))->y - w.ui.rect(w.widgets.body.viewport)->y,
              120.0f - 4800.0f);
}

TEST(TableBody, OddRowsAreStripedAndGroupHeadersFilledWithTheirOwnColour) {
    TableWindow w;
    const Palette& palette = w.ui.theme().palette;
    w.table.striped = true;
    w.table.set_rows(numbered_rows(4));
    w.show();
    for (std::uint64_t r = 0; r < 4; ++r)
        EXPECT_EQ(w.style_of(w.row_widget(r)).background == palette.stripe, r % 2 == 1) << r;

    (void)w.table.set_grouping({2});  // c0: 0, 3; c1: 1; c2: 2
    w.show();
    // Display rows with their headers: 0 is c0 with rows 1 and 2, 3 is c1 with row 4, and 5 is c2
    // with row 6. Headers 3 and 5 are odd, but their own colour wins over the stripe.
    for (const std::uint64_t header : {0u, 3u, 5u}) {
        const Style& row = w.style_of(w.row_widget(header));
        EXPECT_EQ(row.background, palette.surface_alt) << header;
        // The background is in the role's mask, so a style sheet rule cannot replace it.
        EXPECT_EQ(row.role_ref.mask & explicit_field::background, explicit_field::background);
    }
    // Stripes count display rows, headers included: row 1 is the first data row of its group and
    // is striped, row 2 is not.
    EXPECT_EQ(w.style_of(w.row_widget(1)).background, palette.stripe);
    EXPECT_EQ(w.style_of(w.row_widget(2)).background, Rgba{});
}

TEST(TableBody, TheSelectedRowIsFilledUnlessCellsAreSelected) {
    TableWindow w;
    const Palette& palette = w.ui.theme().palette;
    w.table.set_rows(numbered_rows(4));
    w.table.select_row(1002);
    w.show();
    EXPECT_EQ(w.style_of(w.row_widget(2)).background, palette.selected);
    EXPECT_EQ(property(w.style_of(w.row_widget(2)), AccessProp::selected), "true");
    // Display row 2 is reported as 3, because the header holds index 0.
    EXPECT_EQ(property(w.style_of(w.row_widget(2)), AccessProp::row_index), "3");

    w.table.cell_selection = true;
    w.show();
    const WidgetId row = w.row_widget(2);
    // With cell selection the fill moves from the row to the current cell, which is also outlined.
    EXPECT_NE(w.style_of(row).background, palette.selected);
    const WidgetId cursor = w.ui.children(row).front();  // first visible column
    EXPECT_EQ(w.style_of(cursor).background, palette.selected);
    EXPECT_EQ(w.style_of(cursor).border_width, 2.0f);
    // The property text is the packed widget id, so the body must point to exactly this cell.
    EXPECT_EQ(property(w.style_of(w.widgets.body.viewport), AccessProp::active_descendant),
              std::to_string(packed_widget_id(cursor)));
}

TEST(TableBody, TheBodyTakesCopyPasteAndSidewaysKeysByState) {
    // Looks for the key action in the list of keys that the widget has asked to receive.
    const auto has = [](const Style& style, KeyAction action) {
        return std::find(style.reported_keys.begin(), style.reported_keys.end(),
                         action_value(action)) != style.reported_keys.end();
    };
    struct Case {
        const char* name;
        std::size_t rows;
        bool editable;
        bool editing;
        bool grouped;
        bool copy;
        bool paste;
        bool sideways;
    };
    // Copy is taken except while editing. Paste needs a current row with an editable column, so an
    // empty table does not take it even though column 1 is editable. Left and Right are taken only
    // when the table is grouped.
    const std::vector<Case> cases = {
        {"no rows", 0, true, false, false, true, false, false},
        {"an editable current row", 4, true, false, false, true, true, false},
        {"nothing editable", 4, false, false, false, true, false, false},
        {"editing", 4, true, true, false, false, true, false},
        {"grouped", 4, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        TableWindow w;
        w.table.set_rows(numbered_rows(c.rows));
        // Column 1 is editable, but the selection names a row and no column, so one editable
        // column in the row is enough for paste.
        if (c.editable) w.table.model.set_editable(1, true);
        if (c.grouped) (void)w.table.set_grouping({3});
        w.table.select_row(1001);
        if (c.editing) w.table.edit = CellEdit{"1", "1", std::nullopt, 1001, 1, 1};
        w.show();
        const Style& body = w.style_of(w.widgets.body.viewport);
        EXPECT_EQ(has(body, KeyAction::Copy), c.copy) << c.name;
        EXPECT_EQ(has(body, KeyAction::Paste), c.paste) << c.name;
        EXPECT_EQ(has(body, KeyAction::Left) && has(body, KeyAction::Right), c.sideways) << c.name;
        EXPECT_TRUE(has(body, KeyAction::Down)) << c.name;
    }
}

TEST(TableBody, TheCellCursorOnAGroupHeaderOutlinesItsLabelCell) {
    TableWindow w;
    w.table.cell_selection = true;
    w.table.set_rows(numbered_rows(4));
    (void)w.table.set_grouping({2});
    // A group header has an id of its own, and grouping by C puts one at display row 0.
    w.table.select_row(w.table.model.id_at(0));
    w.show();
    const WidgetId label_cell = w.ui.children(w.row_widget(0)).front();
    EXPECT_EQ(w.style_of(label_cell).border_width, 2.0f);
    EXPECT_EQ(property(w.style_of(w.widgets.body.viewport), AccessProp::active_descendant),
              std::to_string(packed_widget_id(label_cell)));
}

TEST(TableHeader, AnOpenColumnsMenuIsBuiltAndShownOnTheButton) {
    TableWindow w;
    w.table.columns_button = true;
    w.table.set_rows(numbered_rows(2));
    w.show();
    EXPECT_EQ(w.widgets.menu_widgets, std::nullopt);
    EXPECT_EQ(property(w.style_of(w.widgets.columns_widget), AccessProp::expanded), "false");
    EXPECT_EQ(property(w.style_of(w.widgets.columns_widget), AccessProp::label), "Columns");

    MenuEntry::Item hide;
    hide.text = "Hide A";
    hide.id = 1;
    // An open menu is part of the table's state: assigning it here shows nothing until the next
    // build makes its widgets.
    w.table.menu = TableMenu{TableMenu::Kind::columns_menu, 0, Menu({MenuEntry{hide}}, 10, 10)};
    w.show();
    ASSERT_TRUE(w.widgets.menu_widgets.has_value());
    // One level, because the menu's single item opens no submenu.
    EXPECT_EQ(w.widgets.menu_widgets->levels.size(), 1u);
    EXPECT_EQ(property(w.style_of(w.widgets.columns_widget), AccessProp::expanded), "true");
}

// Columns Kind, B, C, D; every row of kind "  " (blank) and of C "c<i % 3>".
struct KindTable : TableWindow {
    // The title and the blank cells are set before the rows go in, so grouping sees them from the
    // start.
    explicit KindTable(std::size_t rows) {
        table.columns[0].title = "Kind";
        std::vector<ModelRow> data = numbered_rows(rows);
        for (ModelRow& row : data)
            row.cells[0] = "  ";
        table.set_rows(std::move(data));
    }
    // The text is the last child of the label cell; an indent and the expander can come before it.
    std::string label_text(std::uint64_t display_row) const {
        const WidgetId label_cell = ui.children(row_widget(display_row)).front();
        return std::string(ui.text(ui.children(label_cell).back()));
    }
    // Reads a rectangle, so the table must have been laid out first, as show() does.
    float label_cell_width(std::uint64_t display_row) const {
        return ui.rect(ui.children(row_widget(display_row)).front())->width;
    }
};

TEST(TableGroupRows, ABlankGroupReadsEmptyWithItsGroupedCount) {
    KindTable w(1234);
    (void)w.table.set_grouping({0});
    w.show();
    // A value of blanks alone is shown as "(empty)", and the count gets a thousands separator.
    EXPECT_EQ(w.label_text(0), "Kind: (empty) (1,234)");
    EXPECT_EQ(property(w.style_of(w.row_widget(0)), AccessProp::level), "1");
    EXPECT_EQ(property(w.style_of(w.row_widget(0)), AccessProp::expanded), "true");
    // All rows share one kind, so there is one group and one expander. The expander stores the
    // group's id, which links a click to the group that it opens or closes.
    ASSERT_EQ(w.widgets.expanders.size(), 1u);
    EXPECT_EQ(w.widgets.expanders[0].group, w.table.model.id_at(0));
}

TEST(TableGroupRows, ASecondLevelHeaderIsIndentedAndItsRowsAreOneLevelDeeper) {
    KindTable w(6);
    (void)w.table.set_grouping({0, 2});
    w.show();
    // 0: the blank kind, 1: c0 inside it, 2 and 3: its rows.
    const WidgetId label_cell = w.ui.children(w.row_widget(1)).front();
    // From the second level on, the first child of the label cell is an empty indent, 16 px wide
    // here.
    const WidgetId indent = w.ui.children(label_cell).front();
    EXPECT_EQ(w.style_of(indent).layout.size.width, StyleLength::px(16.0f));
    EXPECT_EQ(property(w.style_of(w.row_widget(1)), AccessProp::level), "2");
    EXPECT_EQ(property(w.style_of(w.row_widget(2)), AccessProp::level), "3");
    EXPECT_EQ(w.label_text(1), "C: c0 (2)");
}

TEST(TableGroupRows, TheLabelSpansLeadingColumnsWithoutSummariesUpToTheFrozenOnes) {
    struct Case {
        const char* name;
        std::vector<std::size_t> summaries;
        std::size_t frozen;
        // Columns are 100 wide with a gap of 6 inside that, so a label over n columns is n * 100 -
        // 6: 94, 194, 294 and 394 for one to four.
        float width;
    };
    // The label runs until the first column with a summary, or to the end of the frozen columns if
    // that comes first. With k = 2 and no summaries it stops at 194, because it cannot reach into
    // the part that scrolls.
    const std::vector<Case> cases = {
        {"summaries in 1 and 3, k = 2", {1, 3}, 2, 94.0f},
        {"no summaries, k = 2", {}, 2, 194.0f},
        {"no summaries, nothing frozen", {}, 0, 394.0f},
        {"a summary in 3", {3}, 0, 294.0f},
    };
    for (const Case& c : cases) {
        KindTable w(6);
        for (const std::size_t column : c.summaries)
            w.table.model.set_summary(column, SummaryKind::Count);
        w.table.frozen = c.frozen;
        (void)w.table.set_grouping({2});
        w.show();
        EXPECT_EQ(w.label_cell_width(0), c.width) << c.name;
        // The summary cells after the label are plain labels.
        const std::vector<WidgetId>& cells = w.ui.children(w.row_widget(0));
        // Starts after the label cell. A child without children is a cell; one with children is
        // the scrolling part, whose own children are checked instead.
        for (std::size_t i = 1; i < cells.size(); ++i) {
            if (w.ui.children(cells[i]).empty())
                EXPECT_TRUE(w.is_label(cells[i])) << c.name;
            else  // the scrolling part holds the rest
                for (const WidgetId cell : w.ui.children(cells[i]))
                    EXPECT_TRUE(w.is_label(cell));
        }
    }
}

TEST(TableTotals, TotalCoversTheFirstColumnAndNeverMoreThanTheFrozenOnes) {
    struct Case {
        const char* name;
        std::vector<std::size_t> summaries;
        std::size_t frozen;
        float width;
        std::size_t cells;  // labels in the totals row after "Total", parts unfolded
    };
    // "Total" takes the first column even if that column has a summary, then spreads like a group
    // label. With summaries in 0 and 2 it covers columns 0 and 1, which gives 194 px and leaves
    // two cells.
    const std::vector<Case> cases = {
        {"the first column has a total", {0, 1}, 0, 94.0f, 3},
        {"a total in the third column", {0, 2}, 0, 194.0f, 2},
        {"a total in the last column", {3}, 0, 294.0f, 1},
        {"frozen 1, a total in the last column", {3}, 1, 94.0f, 3},
    };
    for (const Case& c : cases) {
        TableWindow w;
        w.table.set_rows(numbered_rows(4));
        for (const std::size_t column : c.summaries)
            w.table.model.set_summary(column, SummaryKind::Count);
        w.table.frozen = c.frozen;
        w.show();
        const WidgetId body = w.widgets.body.viewport;
        const std::vector<WidgetId>& parts = w.ui.children(w.widgets.root);
        const auto at = std::find(parts.begin(), parts.end(), body);
        ASSERT_NE(at + 1, parts.end()) << c.name;
        // The totals row is the root's child right after the body; the check above makes sure
        // there is one before it is read.
        const WidgetId totals = *(at + 1);
        const WidgetId total = w.ui.children(totals).front();
        EXPECT_EQ(w.ui.text(total), "Total") << c.name;
        EXPECT_EQ(w.ui.rect(total)->width, c.width) << c.name;
        // The header is 0 and the four rows are 1 to 4, so the totals row is 5.
        EXPECT_EQ(property(w.style_of(totals), AccessProp::row_index), "5") << c.name;
        std::size_t cells = 0;
        for (std::size_t i = 1; i < w.ui.children(totals).size(); ++i) {
            const WidgetId child = w.ui.children(totals)[i];
            // A label counts as one cell, and the scrolling part as the number of cells inside it.
            cells += w.is_label(child) ? 1 : w.ui.children(child).size();
        }
        EXPECT_EQ(cells, c.cells) << c.name;
    }
}

TEST(TablePending, AStillTableAsksForNothing) {
    TableWindow w;
    w.table.set_rows(numbered_rows(10'000));
    w.table.frozen = 1;
    w.fit_body(240.0f);
    // A table at rest has to settle. If a pass asked for a build with nothing changed, the window
    // would go on rebuilding forever.
    for (int pass = 0; pass < 100; ++pass)
        ASSERT_EQ(w.table.apply_pending(w.ui, w.widgets), std::nullopt) << pass;
    w.scroll(48.0f);  // rows 2..11 of the built 0..13
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), std::nullopt);
    // Row 100 is now at the top and has not been built, so a new build is needed.
    w.scroll(2400.0f);
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), changed);
}

// The sideways bar lies in a strip of its own under the rows at every width the window
// takes, decided by layout without another build: the frozen layout's scroller grows to that
// strip, and a body that scrolls sideways itself keeps it below its last row. At the far end
// the header stays in line with the rows. Rows that fit sideways keep the vertical bar over
// their end padding.
TEST(TableLayout, TheSidewaysBarHasAStripUnderTheRowsAtEveryWidth) {
    for (const std::size_t frozen : {std::size_t{1}, std::size_t{0}}) {
        SCOPED_TRACE(frozen);
        TableWindow w;
        // The window's content follows the width set below, so changing it acts as a resize.
        w.window.layout.size = {StyleLength::percent(100), StyleLength::percent(100)};
        w.table.set_rows(numbered_rows(12));
        w.table.frozen = frozen;
        w.fit_body(240.0f);  // ten of the rows fill the body
        for (const float width : {800.0f, 300.0f, 800.0f}) {
            SCOPED_TRACE(width);
            w.width = width;
            w.lay_out();  // a resize: layout, no build
            const WidgetId body = w.widgets.body.viewport;
            // With frozen columns a separate scroller carries the sideways bar; without them it is
            // the body.
            const WidgetId sideways = frozen > 0 ? w.widgets.hscroll : body;
            const bool narrow = width < 418.0f;  // four columns of 100 and the rows' padding
            ASSERT_EQ(w.ui.scrollbar_shown(sideways, axis_x), narrow);
            ASSERT_TRUE(w.ui.scrollbar_shown(body, axis_y));
            const Rect view = *w.ui.rect(body);
            if (!narrow) {
                // The body keeps its full ten rows of height when there is no sideways bar.
                EXPECT_EQ(view.height, 240.0f) << "the strip stays when the bar goes";
                EXPECT_EQ(w.ui.rect(w.row_widget(0))->width, view.width) << "the rows make room for the bar";
                continue;
            }
            // The thumb's position across the bar is what matters, so it can be read before the
            // scrolling below.
            const Rect thumb = w.ui.scrollbar_thumb(sideways, axis_x)->rect;
            // An offset far past the content ends up at the far end.
            w.ui.set_scroll_offset(sideways, 1e6f, 0.0f);
            // Without frozen columns the body is also the sideways scroller, so this second call
            // must repeat the sideways offset. A 0 there would undo the line above.
            w.ui.set_scroll_offset(body, frozen > 0 ? 0.0f : 1e6f, 1e6f);
            w.lay_out();
            const WidgetId last = w.row_widget(11);
            const Rect row = *w.ui.rect(last);
            // The last row must end at least 2 px above the thumb.
            EXPECT_LE(row.y + row.height, thumb.y - 2.0f) << "the bar lies over the last row";
            // Column 3 with one column frozen: child 1 of the row is the scrolling part, which
            // starts at column 1, so its cell 2 is column 3. Without frozen columns it is simply
            // child 3.
            const WidgetId cell = frozen > 0 ? w.ui.children(w.ui.children(last)[1])[2]
                                             : w.ui.children(last)[3];
            EXPECT_EQ(w.ui.rect(cell)->x, w.ui.rect(w.widgets.header_cells[3])->x);
            // Back to the start, so that the next width begins from the same state.
            w.ui.set_scroll_offset(sideways, 0.0f, 0.0f);
            w.ui.set_scroll_offset(body, 0.0f, 0.0f);
        }
    }
}

TEST(TableLayout, FrozenCellsKeepTheirWidthWhileTheRestScrollsSideways) {
    TableWindow w;
    w.table.set_rows(numbered_rows(3));
    w.table.frozen = 1;
    for (std::size_t c = 1; c < w.table.columns.size(); ++c)
        w.table.columns[c].width = 300.0f;  // 100 + 900 in an 800 px window
    w.show();
    ASSERT_TRUE(w.ui.scrollbar_shown(w.widgets.hscroll, axis_x));
    // The 1000 px of columns do not fit into 800. The frozen column must keep its full 94 px and
    // leave the overflow to the scrolling part.
    const float frozen = w.table.columns[0].width - table_cell_gap;
    EXPECT_EQ(w.ui.rect(w.widgets.header_cells[0])->width, frozen);
    for (std::uint64_t row = 0; row < 3; ++row) {
        const WidgetId cell = w.ui.children(w.row_widget(row)).front();
        // The first child is still the cell of column A, so the width below is that of the frozen
        // cell.
        EXPECT_EQ(w.ui.text(cell), "a" + std::to_string(row));
        EXPECT_EQ(w.ui.rect(cell)->width, frozen) << row;
    }
}

TEST(TablePending, TheErrorPopupFollowsItsEditorBackIntoView) {
    TableWindow w;
    w.table.set_rows(numbered_rows(10'000));
    w.table.edit = CellEdit{"a5", "bad", std::string("not a name"), 1005, 5, 0};
    w.build();  // no rectangles yet: no popup, and the editor's appearing asks for one
    EXPECT_TRUE(w.widgets.error_popup.is_none());
    EXPECT_EQ(w.widgets.editor_rect, std::nullopt);
    w.lay_out();
    // Layout has given the editor a rectangle that the last build did not have, and the popup is
    // placed by it, so one more build is asked for.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), changed);
    w.fit_body(240.0f);
    ASSERT_FALSE(w.widgets.error_popup.is_none());
    EXPECT_EQ(w.widgets.error_text, std::optional<std::string>("not a name"));
    EXPECT_EQ(w.style_of(w.widgets.editor).tooltip, std::optional<std::string>("not a name"));

    w.scroll(4800.0f);
    // The editor has left the view, so the popup has to go, which takes another build.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), changed);
    w.build();
    w.lay_out();
    EXPECT_TRUE(w.widgets.error_popup.is_none());
    // The edited row stays built while scrolled away, so the editor still has a rectangle. The
    // popup is absent because the editor is out of view, not because it is gone.
    EXPECT_TRUE(w.widgets.editor_rect.has_value());

    w.scroll(0.0f);
    // Scrolling back asks for a build once more, and that build brings the popup back without any
    // change to the edit.
    EXPECT_EQ(w.table.apply_pending(w.ui, w.widgets), changed);
    w.build();
    EXPECT_FALSE(w.widgets.error_popup.is_none());
}

TEST(TablePending, TheDropMarkerHidesOverTheDraggedColumnsOwnHeader) {
    for (const float scale : {1.0f, 2.0f}) {
        TableWindow w(scale);
        w.table.movable_columns = true;
        w.table.set_rows(numbered_rows(3));
        (void)w.table.begin_column_drag(1);
        w.show();
        ASSERT_FALSE(w.widgets.column_marker.is_none());
        // Puts the pointer at a fraction of a header cell's width and lets apply_pending() move
        // the marker. Below half means dropping before that column, above half after it.
        auto point_at = [&](std::size_t p, float fraction) {
            const Rect cell = *w.ui.rect(w.widgets.header_cells[p]);
            UiInternal::pointer(w.ui).inside = true;
            UiInternal::pointer(w.ui).position =
                Point{cell.x + cell.width * fraction, cell.y + cell.height / 2};
            (void)w.table.apply_pending(w.ui, w.widgets);
            w.lay_out();
        };
        // Dropping B on either half of its own header would leave the order as it is, so no marker
        // is shown.
        point_at(1, 0.25f);
        EXPECT_TRUE(w.ui.node(w.widgets.column_marker).hidden);
        point_at(2, 0.75f);  // after C: the far edge of its handle
        EXPECT_FALSE(w.ui.node(w.widgets.column_marker).hidden);
        const Rect handle = *w.ui.rect(w.widgets.handles[2]);
        // The marker ends at the far edge of the handle: it starts one logical pixel before it,
        // which is 1 at scale 1 and 2 at scale 2.
        EXPECT_EQ(w.ui.node(w.widgets.column_marker).offset_x, handle.x + handle.width - scale);
        point_at(1, 0.75f);
        EXPECT_TRUE(w.ui.node(w.widgets.column_marker).hidden);

        // The left part of D means before D, so B moves behind C and the order becomes 0, 2, 1, 3.
        point_at(3, 0.25f);
        EXPECT_EQ(w.table.drop_column(w.ui, w.widgets), TableEvent{TableEvent::ColumnsChanged{}});
        EXPECT_THAT(w.table.order, ElementsAre(0, 2, 1, 3));
        // A drop ends the drag.
        EXPECT_EQ(w.table.dragged_column, std::nullopt);
    }
}

TEST(TablePending, StaleWidgetsMakeTheirStepsDoNothing) {
    TableWindow w;
    w.table.set_rows(numbered_rows(100));
    w.table.frozen = 1;
    w.table.movable_columns = true;
    (void)w.table.begin_column_drag(1);
    w.table.edit = CellEdit{"a5", "bad", std::string("no"), 1005, 5, 0};
    w.show();
    // These ids belong to the build that the next line throws away, so nothing they name is left
    // in the Ui.
    const TableWidgets old = w.widgets;
    w.ui.rebuild([](Ui& u) { u.set_root(placed(0, 0, 800, 600)); });
    w.lay_out();
    UiInternal::pointer(w.ui).inside = true;
    EXPECT_EQ(w.table.apply_pending(w.ui, old), changed);  // the editor's rect vanished
    w.table.edit.reset();
    // Without an edit there is no rectangle to compare, and the drag finds no header cells to
    // place its marker by. Nothing is changed and no build is asked for.
    EXPECT_EQ(w.table.apply_pending(w.ui, old), std::nullopt);
    // The drop finds no column under the pointer, so it reports a plain change rather than a new
    // column order.
    EXPECT_EQ(w.table.drop_column(w.ui, old), changed);
}

}  // namespace
}  // namespace vorla
