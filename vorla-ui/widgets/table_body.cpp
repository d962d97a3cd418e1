/*
 * Builds the scrolling body of a table, with widgets for the rows in view and at most one extra
 * row. build_table_body makes the viewport and a sizer as tall as the whole list, asks the list
 * for the visible range and has build_table_row fill each row as a group header or as data cells.
 * TableRowContext runs through these calls: it brings in columns, colours and cursor, and collects
 * the expanders, scrolling parts, editor and current cell that Table::build reads afterwards. With
 * k frozen columns, cells from position k on go into a separate scrolling part.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "vorla-ui/locale.hpp"
#include "vorla-ui/ui/access/table_access.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/table_rows.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

constexpr float expander_size = 16.0f;
constexpr float expander_icon_size = 14.0f;

bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Joins the group's value, its row count without decimals and, if both lookups are in range, the
// title of the column grouped at this level. An empty or all-space value is replaced by the
// empty_value wording.
std::string group_label(Ui& ui, const Table& table, const GroupInfo& group) {
    const std::string value =
        blank(group.label) ? ui.wording_text(UiText(UiTextKind::empty_value)) : group.label;
    const std::string count =
        ui.locale().format_number_grouped(static_cast<double>(group.row_count), 0);
    UiText text(UiTextKind::group_header);
    text.text(value).text(count);
    if (group.level < table.group_by.size() && table.group_by[group.level] < table.columns.size())
        text.with_label(table.columns[table.group_by[group.level]].title);
    return ui.wording_text(text);
}

// The label cell, expander and summary cells of a group header row.
void build_group_content(Ui& ui, WidgetId row, TableRowContext& context, std::size_t r,
                         const GroupInfo& group) {
    const Table& table = context.table;
    const std::size_t n = context.visible.size();
    std::vector<std::optional<std::string>> texts(n);
    for (std::size_t p = 0; p < n; ++p)
        texts[p] = table.model.cell(r, context.visible[p]).text;
    // table_label_span returns at least 1, so a row with no visible columns has to be given 0
    // here.
    const std::size_t m = n == 0 ? 0 : table_label_span(texts, context.k);
    const std::string text = group_label(ui, table, group);

    // A column's width includes the gap after it, so a label over several columns drops just the
    // last gap: widths 100 and 80 give 180 less one table_cell_gap. With m = 0 the difference is
    // negative, hence the max.
    const float width =
        std::max(0.0f, table_columns_width(table, context.visible, 0, m) - table_cell_gap);
    Style cell = table_group_caption_access(table_fixed_width(width), text);
    cell.layout.size.height = StyleLength::percent(100.0f);
    cell.layout.gap = {StyleLength::px(4.0f), StyleLength::px(4.0f)};
    cell.layout.align_items = StyleLayout::Align::center;
    // The cursor's column is not compared: on a group row the label cell acts as the current cell
    // whichever column the cursor is in.
    const bool cursor_here = table.cell_selection && context.cursor && context.current == r;
    if (cursor_here) cell = Style::table_cell(std::move(cell), width, context.outline);
    const WidgetId label_cell = ui.panel(row, std::move(cell));
    if (cursor_here && context.current_cell.is_none()) context.current_cell = label_cell;

    ui.panel(label_cell, table_fixed_width(static_cast<float>(group.level) * table_group_indent));
    Style box;
    box.layout.size = {StyleLength::px(expander_size), StyleLength::px(expander_size)};
    box.layout.min_size = box.layout.size;
    box.layout.align_items = StyleLayout::Align::center;
    box.layout.justify_content = StyleLayout::Align::center;
    box.clickable = true;
    const WidgetId expander = ui.panel(label_cell, std::move(box));
    const BuiltinSvg& chevron =
        group.expanded ? builtin_icons::chevron_down : builtin_icons::chevron_right;
    Style icon;
    icon.layout.size = {StyleLength::px(expander_icon_size), StyleLength::px(expander_icon_size)};
    icon.layout.min_size = icon.layout.size;
    ui.icon(expander, IconSource(chevron.text, chevron.key), std::move(icon));
    context.expanders.push_back({expander, table.model.id_at(r)});
    Style label;
    label.layout.flex_grow = 1.0f;
    label.layout.min_size.width = StyleLength::px(0.0f);
    label.font_weight = 700;
    ui.label(label_cell, text, std::move(label));

    WidgetId parent = row;
    // table_label_span stops at k when columns are frozen, so m cannot pass k and this loop still
    // meets p == k if a column follows. With k = 2 and m = 2 the first pass opens the scrolling
    // part.
    for (std::size_t p = m; p < n; ++p) {
        if (p == context.k && context.k > 0) {
            parent = build_table_row_part(ui, row);
            context.scroll_parts.push_back(parent);
        }
        const std::size_t c = context.visible[p];
        Table::build_cell(ui, parent, ModelCell{*texts[p], std::nullopt, CellAlign::Start},
                          table.columns[c].width - table_cell_gap, p, false, false);
    }
}

// Puts a text input in place of the edited cell. The slot takes the full column width, gap
// included, and its negative margins let it reach over its surroundings: in a 100 px column it is
// 100 px wide but takes up 94 px of the row.
void build_editor_cell(Ui& ui, WidgetId parent, TableRowContext& context, std::size_t p,
                       const CellEdit& edit, WidgetId container) {
    const float width = context.table.columns[context.visible[p]].width;
    Style cell = table_editing_cell_access(table_fixed_width(width), p);
    cell.layout.size.height = StyleLength::percent(100.0f);
    cell.layout.margin.left = StyleLength::px(-5.0f);
    cell.layout.margin.right = StyleLength::px(-1.0f);
    const WidgetId slot = ui.panel(parent, std::move(cell));

    Style field;
    field.layout.flex_grow = 1.0f;
    field.layout.min_size.width = StyleLength::px(0.0f);
    field.layout.padding = {StyleLength::px(4.0f), StyleLength::px(4.0f), StyleLength::px(1.0f),
                            StyleLength::px(1.0f)};
    field = with_tooltip(std::move(field), edit.error);
    field.reported_keys = {action_value(KeyAction::Enter),   action_value(KeyAction::Tab),
                           action_value(KeyAction::Escape),  action_value(KeyAction::Up),
                           action_value(KeyAction::Down),    action_value(KeyAction::PageUp),
                           action_value(KeyAction::PageDown)};
    const WidgetId editor =
        ui.add_widget(slot, TextInputContent{FieldText(edit.text)}, std::move(field));

    // The editor takes focus when no existing widget holds it, when the holder passes the
    // is_ancestor test against the body, or when focus_editor asks for it. Otherwise a rebuild
    // leaves focus where it is. The text_len offset puts the caret after the last character.
    const std::optional<WidgetId> focused = ui.focused();
    if (focused != editor && (!focused || !ui.contains(*focused) ||
                              ui.is_ancestor(*focused, container) || context.table.focus_editor))
        ui.focus_at_offset(editor, ui.text_len(editor));
    if (context.editor.is_none()) context.editor = editor;
}

void build_data_content(Ui& ui, WidgetId row, TableRowContext& context, std::size_t r,
                        WidgetId container) {
    const Table& table = context.table;
    const bool row_selected = table.list.is_selected(r);
    WidgetId parent = row;
    for (std::size_t p = 0; p < context.visible.size(); ++p) {
        const std::size_t c = context.visible[p];
        if (p == context.k && context.k > 0) {
            parent = build_table_row_part(ui, row);
            context.scroll_parts.push_back(parent);
        }
        // The editor replaces the cell, so the edited cell is not recorded as current_cell here.
        if (table.edit && table.edit->display_row == r && table.edit->column == c) {
            build_editor_cell(ui, parent, context, p, *table.edit, container);
            continue;
        }
        const bool selected = table.cell_selection && context.marked[c] && row_selected;
        const bool current = table.cell_selection && context.cursor == c && context.current == r;
        const WidgetId cell =
            Table::build_cell(ui, parent, table.model.cell(r, c),
                              table.columns[c].width - table_cell_gap, p, current, selected);
        if (current && context.current_cell.is_none()) context.current_cell = cell;
    }
}

}  // namespace

// Counts the leading columns a label can cover: the first whatever it holds, then those after it
// that are missing or empty, up to k if columns are frozen. Texts {"A", "", none, "5"} give 3 with
// k = 0 and 2 with k = 2. An empty list still gives 1.
std::size_t table_label_span(std::span<const std::optional<std::string>> texts, std::size_t k) {
    std::size_t limit = texts.size();
    if (k > 0) limit = std::min(limit, k);
    std::size_t m = 1;
    while (m < limit && (!texts[m] || texts[m]->empty()))
        ++m;
    return m;
}

float table_columns_width(const Table& table, std::span<const std::size_t> visible,
                          std::size_t from, std::size_t to) {
    float sum = 0.0f;
    for (std::size_t p = from; p < to && p < visible.size(); ++p)
        sum += table.columns.at(visible[p]).width;
    return sum;
}

// Opens the part of a row that holds its unfrozen cells. It shows no scrollbar of its own:
// Table::build links it to the shared scroll target, so the caller has to record or return it.
WidgetId build_table_row_part(Ui& ui, WidgetId row) {
    Style part = table_scrolling_cells_access(Style{});
    part.layout.size.height = StyleLength::percent(100.0f);
    // The room the frozen cells leave, whatever its cells' widths: they never squeeze the
    // frozen cells, which stay as wide as their header's.
    part.layout.flex_basis = StyleLength::px(0.0f);
    part.layout.min_size.width = StyleLength::px(0.0f);
    // Margin and padding cancel out, so the cells keep their place while the part's edge lies 3 px
    // further left.
    part.layout.margin.left = StyleLength::px(-3.0f);
    part.layout.padding.left = StyleLength::px(3.0f);
    part.layout.gap = {StyleLength::px(table_cell_gap), StyleLength::px(table_cell_gap)};
    part.layout.flex_grow = 1.0f;
    part.scroll_x = true;
    part.clip = true;
    part.hide_scrollbars = true;
    return ui.panel(row, std::move(part));
}

WidgetId build_table_row(Ui& ui, WidgetId container, TableRowContext& context,
                         std::size_t display_row) {
    const Table& table = context.table;
    const std::size_t r = display_row;
    const bool selected = table.list.is_selected(r);
    const std::optional<GroupInfo> group = table.model.group_of_row(r);
    const float height = table.list.row_height();

    TableRowAccess access{r, selected, table.cell_selection, std::nullopt};
    if (group) access.group = TableGroupAccess{group->level, group->expanded};
    Style row = table_row_access(Style{}, context.shape, access);
    // Later assignments win: the group fill or stripe set here is painted over below when whole
    // rows are selected. Display rows count from 0, so stripes fall on rows 1, 3, 5.
    if (group)
        row.background = context.group_fill;
    else if (table.striped && r % 2 == 1)
        row.background = context.stripe;
    row.role_with_overrides("table.row", false, group ? explicit_field::background : 0);
    // Rows are placed by number, not by flow, since just a slice of them exists: row 10 at height
    // 24 starts at 240.
    row.layout.position = StyleLayout::Position::absolute;
    row.layout.inset =
        StyleEdges{StyleLength::px(0.0f), StyleLength::px(0.0f),
                   StyleLength::px(static_cast<float>(r) * height), StyleLength::automatic()};
    row.layout.size.height = StyleLength::px(height);
    row.layout.min_size.height = StyleLength::px(height);
    row.layout.padding.left = StyleLength::px(table_row_padding_start);
    row.layout.padding.right = StyleLength::px(table_row_padding_end);
    row.layout.gap = {StyleLength::px(table_cell_gap), StyleLength::px(table_cell_gap)};
    row.layout.align_items = StyleLayout::Align::center;
    // Without this minimum the row could end at the viewport's edge and its background stop short
    // of columns scrolled into view.
    if (context.scrolls_sideways)
        row.layout.min_size.width = StyleLength::px(context.content_width);
    if (selected && !table.cell_selection) row.background = context.selection;
    row.clickable = true;

    // The key is the display row because scrolling changes which row is built first, so build
    // order would not identify one.
    ui.key(r);
    const WidgetId widget = ui.panel(container, std::move(row));
    if (group)
        build_group_content(ui, widget, context, r, *group);
    else
        build_data_content(ui, widget, context, r, container);
    return widget;
}

ListWidgets build_table_body(Ui& ui, WidgetId root, Style container, TableRowContext& context,
                             std::optional<std::size_t> extra_row) {
    const Table& table = context.table;
    const VirtualList& list = table.list;
    // The list's claimed commands and the caller's own keys are appended, so what Table::build put
    // in container survives the assignment below.
    std::vector<std::uint8_t> keys = {
        action_value(KeyAction::Up),       action_value(KeyAction::Down),
        action_value(KeyAction::PageUp),   action_value(KeyAction::PageDown),
        action_value(KeyAction::Home),     action_value(KeyAction::End),
        action_value(KeyAction::CtrlHome), action_value(KeyAction::CtrlEnd),
        action_value(KeyAction::Enter)};
    keys.insert(keys.end(), list.claimed_commands.begin(), list.claimed_commands.end());
    if (list.multi_selection) keys.push_back(action_value(KeyAction::SelectAll));
    keys.insert(keys.end(), container.reported_keys.begin(), container.reported_keys.end());
    container.reported_keys = std::move(keys);
    container.clip = true;
    container.scroll_y = true;
    // With frozen columns the body must not scroll sideways, or the frozen cells would move too.
    container.scroll_x = context.k == 0;
    // The vertical bar lies over the rows' end padding; rows that scroll sideways (no frozen
    // columns, too wide) would pass under it, and then it takes a strip.
    container.content_leaves_bar_room = true;
    container.clickable = true;
    container.focusable = true;

    const std::size_t count = table.model.display_count();
    ListWidgets out;
    out.row_count = count;
    out.viewport = ui.panel(root, std::move(container));

    // Absolutely placed rows add nothing to the flow, so this empty panel gives the viewport its
    // scroll height: 1000 rows of 24 make 24000. Zero shrink and the minimum height stop the
    // column layout from squeezing it.
    const float height = list.row_height();
    Style sizer;
    sizer.layout.flex_shrink = 0.0f;
    sizer.layout.size = {StyleLength::percent(100.0f),
                         StyleLength::px(static_cast<float>(count) * height)};
    sizer.layout.min_size.height = sizer.layout.size.height;
    if (context.scrolls_sideways)
        sizer.layout.min_size.width = StyleLength::px(context.content_width);
    ui.panel(out.viewport, std::move(sizer));

    const auto [first, end] = list.visible_range(ui, out.viewport, count);
    out.first = first;
    out.end = end;
    out.rows.reserve(static_cast<std::size_t>(end - first) + 1);
    for (std::uint64_t r = first; r < end; ++r)
        out.rows.push_back({build_table_row(ui, out.viewport, context, r), r});
    // The extra row is built even when scrolled out of view, so an open editor keeps its widget;
    // one already in the range or past the end is skipped. It goes last, so out.rows may be out of
    // order: range 20 to 40 with row 5 ends in 39, 5.
    if (extra_row && *extra_row < count && (*extra_row < first || *extra_row >= end))
        out.rows.push_back({build_table_row(ui, out.viewport, context, *extra_row), *extra_row});
    return out;
}

}  // namespace vorla
