/*
 * Assembles a table's widgets and keeps them current between builds. Table::build creates header,
 * body, totals and, with frozen columns, a horizontal scroller, links their sideways scrolling to
 * one target, then adds the error popup, the column marker and the menu as the table's state calls
 * for them. It returns a TableWidgets record, which Table::apply_pending takes later to hand out
 * queued events, move the marker and report Changed when the built widgets no longer fit the state
 * or layout. The record also notes which edit and group motion it was built for, so that an
 * outdated one is recognised.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/table_access.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/cursor_shape.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/table_rows.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

constexpr BuiltinSvg sort_up_icon{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M6 15l6-6 6 6\"/></svg>"};
constexpr BuiltinSvg columns_icon{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<rect x=\"4\" y=\"5\" width=\"16\" height=\"14\" rx=\"2\"/>"
    "<path d=\"M9.5 5v14M14.5 5v14\"/></svg>"};

// What a header cell drags and accepts: only other header cells.
constexpr std::uint32_t header_drag_kind = 1u << 20;
constexpr float sort_mark_size = 12.0f;
constexpr float marker_width = 2.0f;
// Stands in, in unscaled units, until the header row has a rectangle to measure.
constexpr float marker_height_before_layout = 28.0f;

// Uses the same padding and gap as the body rows, without which totals and scroller would not line
// up with the columns.
void pad_like_rows(Style& style) {
    style.layout.padding.left = StyleLength::px(table_row_padding_start);
    style.layout.padding.right = StyleLength::px(table_row_padding_end);
    style.layout.gap = {StyleLength::px(table_cell_gap), StyleLength::px(table_cell_gap)};
}

IconSource icon_of(const BuiltinSvg& svg) {
    return IconSource(svg.text, svg.key);
}

// The part of the header after its frozen cells; with k = 0 every cell lies in it.
WidgetId build_header_part(Ui& ui, WidgetId header) {
    Style part = table_scrolling_cells_access(Style{});
    part.layout.min_size.width = StyleLength::px(0.0f);
    part.layout.flex_grow = 1.0f;
    part.layout.gap = {StyleLength::px(0.0f), StyleLength::px(0.0f)};
    part.clip = true;
    part.scroll_x = true;
    part.hide_scrollbars = true;
    return ui.panel(header, std::move(part));
}

// Both ids are the same widget unless a scrolling part was opened, so callers can link scrolling
// without asking which layout is in use.
struct HeaderBuild {
    WidgetId row;
    WidgetId scrolling;  // the part linked to the horizontal scroll target
};

// Appends to out.header_cells and out.handles in visible order, one of each per column, so the
// same position in both lists belongs to the same column. When split, cells from position k on go
// into the scrolling part; otherwise the header row itself scrolls.
HeaderBuild build_header(Ui& ui, const Table& table, WidgetId root,
                         std::span<const std::size_t> visible, std::size_t k, bool split,
                         TableWidgets& out) {
    Style header = table_header_row_access(Style{});
    header.layout.flex_shrink = 0.0f;
    header.layout.padding.left = StyleLength::px(table_row_padding_start);
    header.layout.padding.right = StyleLength::px(table_row_padding_end);
    header.layout.align_items = StyleLayout::Align::stretch;
    if (!split) {
        header.scroll_x = true;
        header.scroll_y = false;
        header.clip = true;
        header.hide_scrollbars = true;
    }
    HeaderBuild built;
    built.row = ui.panel(root, std::move(header));
    built.scrolling = built.row;

    for (std::size_t p = 0; p < visible.size(); ++p) {
        const std::size_t c = visible[p];
        if (split && p == k) built.scrolling = build_header_part(ui, built.row);
        const WidgetId parent = split && p >= k ? built.scrolling : built.row;
        // sort_ascending is itself optional, so even the sort column shows no mark or direction
        // while it is empty.
        const std::optional<bool> sort =
            c == table.sort_column ? table.sort_ascending : std::nullopt;
        const Column& column = table.columns.at(c);

        std::optional<AccessSortDirection> direction;
        if (sort)
            direction = *sort ? AccessSortDirection::ascending : AccessSortDirection::descending;
        // The cell leaves out the gap because the resize handle built after it fills that space: a
        // 100 px column is a cell of 100 less table_cell_gap plus a handle of table_cell_gap. That
        // is why the header's parts have no layout gap.
        Style cell = table_column_header_access(table_fixed_width(column.width - table_cell_gap),
                                                column.title, p, direction);
        cell.layout.padding = {StyleLength::px(8.0f), StyleLength::px(8.0f), StyleLength::px(4.0f),
                               StyleLength::px(4.0f)};
        cell.layout.gap = {StyleLength::px(4.0f), StyleLength::px(4.0f)};
        cell.layout.align_items = StyleLayout::Align::center;
        cell.role("table.header");
        if (table.movable_columns) {
            cell.draggable = true;
            cell.drop_target = true;
            cell.drag_kinds = header_drag_kind;
            cell.drop_kinds = header_drag_kind;
        }
        // Keyed by the model's column number, not by position, so moving a column does not change
        // its key.
        ui.key(c);
        const WidgetId cell_id = ui.panel(parent, std::move(cell));

        Style label;
        label.layout.flex_grow = 1.0f;
        label.layout.min_size.width = StyleLength::px(0.0f);
        label.font_weight = 700;
        const WidgetTextStyle inherited = ui.text_style(cell_id);
        if (inherited.text_style != 255) label.text_style = inherited.text_style;
        ui.label(cell_id, column.title, std::move(label));
        if (sort) {
            Style mark;
            mark.layout.size = {StyleLength::px(sort_mark_size), StyleLength::px(sort_mark_size)};
            mark.layout.min_size = mark.layout.size;
            ui.icon(cell_id, icon_of(*sort ? sort_up_icon : builtin_icons::chevron_down),
                    std::move(mark));
        }

        Style handle = table_fixed_width(table_cell_gap);
        handle.cursor = static_cast<std::uint8_t>(CursorShape::ResizeEastWest);
        handle.clickable = true;
        // The cell beside it already uses c as its key, so the handle's key adds a word to stay
        // distinct.
        ui.key(std::pair<std::string_view, std::size_t>("handle", c));
        out.handles.push_back(ui.panel(parent, std::move(handle)));
        out.header_cells.push_back(cell_id);
    }

    // The button is a child of the header row, not of the scrolling part, so it stays in place
    // while the columns scroll. Its text is empty: the wording goes into the accessibility record
    // and the icon is what shows.
    if (table.columns_button) {
        Style button = table_columns_button_access(
            Style{}, ui.wording_text(UiText(UiTextKind::columns)), table.menu.has_value());
        button.layout.padding.left = StyleLength::px(6.0f);
        button.layout.padding.right = StyleLength::px(6.0f);
        ui.key(std::string_view("columns"));
        out.columns_widget =
            ui.add_widget(built.row, ButtonContent{std::string()}, std::move(button));
        Style icon;
        icon.layout.size = {StyleLength::px(14.0f), StyleLength::px(14.0f)};
        icon.layout.min_size.height = StyleLength::px(14.0f);
        ui.icon(out.columns_widget, icon_of(columns_icon), std::move(icon));
    }
    return built;
}

// The totals row: "Total" over the leading columns without a total, then the totals cells.
WidgetId build_totals(Ui& ui, const Table& table, WidgetId root,
                      std::span<const std::size_t> visible, std::size_t k,
                      std::span<const std::optional<std::string>> totals,
                      const TableAccessShape& shape) {
    // fixed_height changes the style it is given, so it needs a named one.
    Style sized;
    Style style = table_totals_row_access(fixed_height(sized, table.list.row_height()), shape);
    style.layout.flex_shrink = 0.0f;
    style.layout.align_items = StyleLayout::Align::center;
    pad_like_rows(style);
    if (k == 0) {
        style.scroll_x = true;
        style.clip = true;
        style.hide_scrollbars = true;
    }
    const WidgetId row = ui.panel(root, std::move(style));
    WidgetId scrolling = row;
    // With totals {none, none, "12"} and k = 0 this gives 2, so the caption covers two columns and
    // the number keeps its own. Position 0 belongs to the caption in any case.
    const std::size_t m = visible.empty() ? 0 : table_label_span(totals, k);

    if (m > 0) {
        const std::string total = ui.wording_text(UiText(UiTextKind::total));
        Style label = table_totals_caption_access(
            table_fixed_width(
                std::max(0.0f, table_columns_width(table, visible, 0, m) - table_cell_gap)),
            total);
        label.font_weight = 700;
        ui.label(row, total, std::move(label));
    }
    WidgetId parent = row;
    for (std::size_t p = m; p < visible.size(); ++p) {
        if (p == k && k > 0) {
            parent = build_table_row_part(ui, row);
            scrolling = parent;
        }
        const std::size_t c = visible[p];
        Table::build_cell(ui, parent, ModelCell{totals[p].value_or(std::string()), {}, {}},
                          table.columns[c].width - table_cell_gap, p, false, false);
    }
    // With k frozen columns and no cell after them, the part still exists to be linked.
    if (k > 0 && scrolling == row) scrolling = build_table_row_part(ui, row);
    return scrolling;
}

// The frozen layout's horizontal scroller under the rows: as high as the strip its bar takes
// when the scrolling columns overflow the room beside the frozen ones, nothing otherwise, so
// layout decides it anew at every size.
WidgetId build_scroller(Ui& ui, const Table& table, WidgetId root,
                        std::span<const std::size_t> visible, std::size_t k) {
    Style strip;
    strip.layout.flex_shrink = 0.0f;
    pad_like_rows(strip);
    const WidgetId row = ui.panel(root, std::move(strip));
    // The spacer leaves out the last frozen column's gap because the row's layout gap adds it
    // back: frozen widths 100 and 80 put the scroller 180 px in, where column k starts.
    ui.panel(row, table_fixed_width(
                      std::max(0.0f, table_columns_width(table, visible, 0, k) - table_cell_gap)));
    Style scroller;
    scroller.layout.min_size.width = StyleLength::px(0.0f);
    scroller.layout.flex_grow = 1.0f;
    scroller.scroll_x = true;
    scroller.clip = true;
    const WidgetId hscroll = ui.panel(row, std::move(scroller));
    const float rest =
        std::max(0.0f, table_columns_width(table, visible, k, visible.size()) - table_cell_gap);
    // The track has width but no height: it gives the scroller the range of the unfrozen columns
    // without taking up room itself.
    Style track = table_fixed_width(rest);
    ui.panel(hscroll, fixed_height(track, 0.0f));
    return hscroll;
}

// Strict comparisons, so rectangles that merely touch do not overlap: spans 0 to 10 and 10 to 20
// fail at 10 < 10.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool editing_text(const Ui& ui, WidgetId widget) {
    return std::holds_alternative<TextInputContent>(ui.node_text(widget));
}

// Rectangles are in scaled pixels, so the 2 px distance is multiplied by the scale: y 100, height
// 20 and scale 2 put the popup at 124. popup_at is given no parent, so the editor's theme is
// copied over by hand.
WidgetId build_error_popup(Ui& ui, const Theme& theme, WidgetId editor, const Rect& at,
                           const std::string& message) {
    Style popup;
    popup.layout.padding = {StyleLength::px(6.0f), StyleLength::px(6.0f), StyleLength::px(3.0f),
                            StyleLength::px(3.0f)};
    popup.border_width = theme.metrics.border_width;
    popup.border_color = theme.palette.danger;
    popup.background = theme.palette.popover;
    const float r = theme.metrics.radius_small;
    popup.corner_radii = CornerRadii{r, r, r, r};
    if (const std::optional<ThemeId> editor_theme = ui.widget_theme_id(editor))
        popup.theme = *editor_theme;
    const WidgetId out =
        ui.popup_at(at.x, at.y + at.height + 2.0f * ui.scale_factor(), std::move(popup));
    ui.label(out, message, Style{});
    return out;
}

// Tells which columns the cell selection covers, indexed by the model's column number and sized
// for hidden columns too. Without cell selection nothing is marked. The rows are not looked at
// here; build_data_content combines this with the row's own selection.
std::vector<bool> marked_columns(const Table& table, std::span<const std::size_t> visible,
                                 std::optional<std::size_t> cursor) {
    std::vector<bool> marked(table.columns.size(), false);
    if (!table.cell_selection) return marked;
    const auto position = [&](std::size_t column) -> std::optional<std::size_t> {
        const auto at = std::find(visible.begin(), visible.end(), column);
        if (at == visible.end()) return std::nullopt;
        return static_cast<std::size_t>(at - visible.begin());
    };
    switch (table.column_span.kind) {
        case ColumnSpan::Kind::current:
            if (cursor) marked[*cursor] = true;
            break;
        // The span runs over visible positions, not column numbers: with visible {2, 0, 3}, anchor
        // 2 and cursor 0, positions 0 to 1 mark columns 2 and 0. If either end is hidden, nothing
        // is marked.
        case ColumnSpan::Kind::from_anchor: {
            const std::optional<std::size_t> a = position(table.column_span.anchor_column);
            const std::optional<std::size_t> b = cursor ? position(*cursor) : std::nullopt;
            if (!a || !b) break;
            for (std::size_t p = std::min(*a, *b); p <= std::max(*a, *b); ++p)
                marked[visible[p]] = true;
            break;
        }
        case ColumnSpan::Kind::all:
            for (const std::size_t c : visible)
                marked[c] = true;
            break;
    }
    return marked;
}

}  // namespace

// Panels are created in the order the column layout stacks them: header, body, totals, scroller.
// Building the rows fills context, so whatever depends on it, such as scroll links, the active
// cell and the error popup, has to come after. The method is const; what apply_pending needs later
// travels in the returned record.
TableWidgets Table::build(Ui& ui, WidgetId parent) const {
    if (!ui.contains(parent)) ui.fail_stale_widget(parent);
    const Theme theme = ui.widget_theme(parent);

    TableWidgets out;
    out.visible = visible_columns();
    const std::span<const std::size_t> visible = out.visible;
    const std::size_t k = frozen_count(visible.size());
    // The columns button shares the header row with the cells, so it calls for a separate
    // scrolling part even when k is 0.
    const bool split = k > 0 || columns_button;
    const std::size_t rows = model.display_count();
    std::vector<std::optional<std::string>> totals(visible.size());
    bool any_total = false;
    for (std::size_t p = 0; p < visible.size(); ++p) {
        if (std::optional<ModelCell> total = model.total(visible[p])) {
            totals[p] = std::move(total->text);
            any_total = true;
        }
    }
    const bool grouped = !group_by.empty();
    // The last column has no gap after it, so one is taken off: widths 100 and 80 give 180 plus
    // both paddings less one table_cell_gap.
    const float content_width = table_columns_width(*this, visible, 0, visible.size()) +
                                table_row_padding_start + table_row_padding_end - table_cell_gap;
    out.frozen_shown = k;

    const TableAccessShape shape{rows, visible.size(), model.group_by().size(), any_total};
    Style root = table_access(style, shape);
    root.layout.flex_direction = StyleLayout::Direction::column;
    root.clip = true;
    out.root = ui.panel(parent, std::move(root));

    const HeaderBuild header = build_header(ui, *this, out.root, visible, k, split, out);

    Style body = table_body_access(Style{});
    body.layout.flex_grow = 1.0f;
    body.layout.min_size.height = StyleLength::px(0.0f);
    body.layout.flex_direction = StyleLayout::Direction::column;
    // Copy is left off the body's keys while an edit is open. Paste is listed only if the current
    // row still exists and has an editable visible column; the range check must come first, as the
    // row number may be past the end.
    if (!edit) body.reported_keys.push_back(action_value(KeyAction::Copy));
    if (list.current_row && *list.current_row < rows &&
        !editable_columns_of(*list.current_row, visible).empty())
        body.reported_keys.push_back(action_value(KeyAction::Paste));
    if (grouped || cell_selection) {
        body.reported_keys.push_back(action_value(KeyAction::Left));
        body.reported_keys.push_back(action_value(KeyAction::Right));
    }
    // The cell cursor's jumps and the keyboard column moves.
    if (cell_selection) {
        body.reported_keys.push_back(action_value(KeyAction::CtrlLeft));
        body.reported_keys.push_back(action_value(KeyAction::CtrlRight));
    }

    TableRowContext context(*this, visible, k);
    context.shape = shape;
    // A current row past the end is left out, so no row is drawn as current.
    if (list.current_row && *list.current_row < rows) context.current = *list.current_row;
    if (cell_selection) context.cursor = effective_current_column();
    context.marked = marked_columns(*this, visible, context.cursor);
    context.selection = theme.palette.selected;
    context.group_fill = theme.palette.surface_alt;
    context.stripe = theme.palette.stripe;
    context.outline = theme.palette.focus_outline;
    context.scrolls_sideways = k == 0;
    context.content_width = content_width;

    std::optional<std::size_t> extra;
    if (edit) extra = edit->display_row;
    out.body = build_table_body(ui, out.root, std::move(body), context, extra);
    out.row_ids.reserve(out.body.rows.size());
    for (const ListRow& row : out.body.rows)
        out.row_ids.push_back(model.id_at(row.row));
    const WidgetId container = out.body.viewport;
    out.expanders = std::move(context.expanders);
    out.editor = context.editor;
    // False while editing if no editor was built, for instance because the edited column is
    // hidden.
    out.editor_shown = !context.editor.is_none();

    // Once an edit has ended, focus left in one of the table's text inputs goes to the body, which
    // reports the table's keys.
    if (!edit) {
        const std::optional<WidgetId> focused = ui.focused();
        if (focused && ui.contains(*focused) && ui.is_ancestor(*focused, out.root) &&
            editing_text(ui, *focused))
            ui.focus(container);
    }

    WidgetId totals_scroll;
    if (any_total) totals_scroll = build_totals(ui, *this, out.root, visible, k, totals, shape);
    if (split) out.totals_scroll = totals_scroll;
    if (k > 0) out.hscroll = build_scroller(ui, *this, out.root, visible, k);

    // Sideways scrolling has a single target: the scroller strip with frozen columns, otherwise
    // the body itself. Header, row parts and totals are linked to it and must exist by now; one
    // left out would stand still while the columns move.
    const WidgetId target = k > 0 ? out.hscroll : container;
    ui.set_scroll_link(header.scrolling, target);
    for (const WidgetId part : context.scroll_parts)
        ui.set_scroll_link(part, target);
    if (!totals_scroll.is_none()) ui.set_scroll_link(totals_scroll, target);

    // The active cell is known only after the rows are built, so the container is styled a second
    // time, starting from the style it was given.
    if (!context.current_cell.is_none()) {
        ui.set_style(container, table_active_cell_access(ui.node(container).build.given_style,
                                                         context.current_cell));
    }

    // The rectangle is optional, so an editor without one gets no popup in this build. It is
    // stored either way, and apply_pending compares it with the later one to ask for a rebuild.
    if (edit && out.editor_shown && edit->error) {
        out.error_text = edit->error;
        out.editor_rect = ui.rect(out.editor);
        const std::optional<Rect> viewport = ui.rect(container);
        // An editor scrolled out of the body shows no popup until it comes back.
        if (out.editor_rect && viewport && overlaps(*out.editor_rect, *viewport))
            out.error_popup =
                build_error_popup(ui, theme, out.editor, *out.editor_rect, *edit->error);
    }

    if (dragged_column) {
        float height = marker_height_before_layout;
        // The rectangle is in scaled pixels and styles are not: a height of 56 at scale 2 gives
        // 28.
        if (const std::optional<Rect> at = ui.rect(header.row))
            height = at->height / ui.scale_factor();
        Style marker = table_fixed_width(marker_width);
        fixed_height(marker, height);
        marker.layout.position = StyleLayout::Position::absolute;
        marker.layout.inset = StyleEdges{StyleLength::px(0.0f), StyleLength::automatic(),
                                         StyleLength::px(0.0f), StyleLength::automatic()};
        marker.background = theme.palette.accent;
        marker.hit_transparent = true;
        ui.key(std::string_view("column marker"));
        out.column_marker = ui.panel(out.root, std::move(marker));
    }

    if (menu) out.menu_widgets = menu->menu.build(ui, out.root);
    if (group_motion.opened) out.group_generation = group_motion.generation;
    if (edit) {
        out.edit_row_id = edit->row;
        out.edit_column = edit->column;
    }
    return out;
}

// Hands out at most one event per call and empty when there is nothing to report. Queued events
// come first and return at once, so the marker, menu, edit and scroll checks wait for a call that
// finds the queue drained.
std::optional<TableEvent> Table::apply_pending(Ui& ui, const TableWidgets& widgets) {
    // The motion is dropped only if these widgets were built for the same generation; one started
    // since then stays for the next build.
    if (group_motion.opened && widgets.group_generation == group_motion.generation)
        group_motion.opened.reset();

    while (!pending_events.empty()) {
        TableEvent event = std::move(pending_events.front());
        pending_events.pop_front();
        // A Selected event is skipped once the current row has moved on: with A and then B queued
        // and B current, A is dropped and B returned.
        if (const auto* selected = event.get<TableEvent::Selected>();
            selected && current_id != selected->row)
            continue;
        return event;
    }

    // A hidden marker has no rectangle but must be able to come back.
    if (ui.contains(widgets.column_marker) && ui.contains(widgets.root) &&
        (ui.rect(widgets.column_marker) || ui.node(widgets.column_marker).hidden)) {
        std::optional<ColumnDrop> drop;
        if (dragged_column && UiInternal::pointer(ui).inside)
            drop = drop_target(ui, widgets, UiInternal::pointer(ui).position.x, UiInternal::pointer(ui).position.y);
        const std::optional<Rect> root = ui.rect(widgets.root);
        // No marker over the dragged column itself. Reading dragged_column is valid here because
        // drop is set only while it has a value.
        const bool show = drop && root && drop->column != *dragged_column;
        // Hidden equal to show means the marker is in the wrong state, so set_visible is called
        // only on a change.
        if (ui.node(widgets.column_marker).hidden == show)
            ui.set_visible(widgets.column_marker, show);
        if (show) {
            // Half of the 2 px marker is 1 px, or scale_factor once scaled, so this centres it on
            // the drop edge relative to the root: marker_x 300, scale 1.5 and root x 40 give
            // 258.5.
            const float x = drop->marker_x - ui.scale_factor() - root->x;
            if (ui.node(widgets.column_marker).offset_x != x)
                ui.set_offset(widgets.column_marker, x, 0.0f);
        }
    }

    if (menu && widgets.menu_widgets &&
        menu->menu.follow_hover(ui, *widgets.menu_widgets).kind == MenuResponse::changed)
        return TableEvent{TableEvent::Changed{}};

    // These checks apply only if the widgets were built for the edit that is open now; another row
    // or column means the record is outdated.
    if (edit && widgets.editor_shown && edit->row == widgets.edit_row_id &&
        edit->column == widgets.edit_column) {
        // The request stays set until the editor really has focus, so a later build can try again.
        if (focus_editor && ui.focused() == widgets.editor) focus_editor = false;
        if (edit->error && widgets.error_text == edit->error) {
            // An editor that moved, vanished or has just received its first rectangle differs from
            // the stored one, and Changed lets the next build place the popup anew.
            const std::optional<Rect> now =
                ui.contains(widgets.editor) ? ui.rect(widgets.editor) : std::nullopt;
            if (now != widgets.editor_rect) return TableEvent{TableEvent::Changed{}};
        }
    }

    // Checked last: asks the list whether the rows built still suit the viewport, for example
    // after scrolling.
    if (!widgets.body.viewport.is_none() && ui.contains(widgets.body.viewport) &&
        list.needs_rebuild(ui, widgets.body))
        return TableEvent{TableEvent::Changed{}};
    return std::nullopt;
}

}  // namespace vorla
