/*
 * Handles the table's columns and what reshapes its rows: visibility, freezing, sorting, grouping,
 * resizing and reordering. The order list holds the column sequence with hidden columns still in
 * it, so positions among shown columns and positions in order differ and must be converted before
 * a move. Group toggles and column moves first commit an open edit and stop if that fails.
 * Sorting, grouping and folding change the model and then restore the selection.
 */
#include <algorithm>
#include <numeric>
#include <utility>

#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

namespace {

// The narrowest a column can be dragged.
constexpr float min_column_width = 32.0f;

TableEvent columns_changed() {
    return TableEvent{TableEvent::ColumnsChanged{}};
}

std::optional<std::size_t> position_of(std::span<const std::size_t> list, std::size_t column) {
    const auto at = std::find(list.begin(), list.end(), column);
    if (at == list.end()) return std::nullopt;
    return static_cast<std::size_t>(at - list.begin());
}

}  // namespace

std::vector<std::size_t> Table::visible_columns() const {
    std::vector<std::size_t> out;
    out.reserve(order.size());
    for (const std::size_t c : order)
        if (!hidden.contains(c)) out.push_back(c);
    return out;
}

// Falls back to the first shown column in cell selection mode when the stored one is unset, hidden
// or not in order. The stored value is not changed, so it takes effect again once its column is
// shown.
std::optional<std::size_t> Table::effective_current_column() const {
    if (current_column && !hidden.contains(*current_column) &&
        std::find(order.begin(), order.end(), *current_column) != order.end())
        return current_column;
    if (!cell_selection) return std::nullopt;
    for (const std::size_t c : order)
        if (!hidden.contains(c)) return c;
    return std::nullopt;
}

// Leaves at least one shown column unfrozen: 5 frozen with 3 visible gives 2. The early return for
// zero keeps the unsigned subtraction from wrapping.
std::size_t Table::frozen_count(std::size_t visible_count) const {
    if (visible_count == 0) return 0;
    return std::min(frozen, visible_count - 1);
}

// The count is taken among shown columns. A hidden column leaves it as it was, though the event is
// still returned.
TableEvent Table::freeze_up_to(std::size_t column) {
    const std::vector<std::size_t> shown = visible_columns();
    if (const std::optional<std::size_t> p = position_of(shown, column)) frozen = *p + 1;
    return columns_changed();
}

TableEvent Table::unfreeze() {
    frozen = 0;
    return columns_changed();
}

TableEvent Table::sort_by(std::size_t column) {
    // A newly chosen column starts ascending; choosing the same one again flips it, giving
    // ascending, descending, ascending.
    const bool ascending = column != sort_column || sort_ascending != true;
    sort_column = column;
    sort_ascending = ascending;
    model.set_sort(column, ascending);
    restore_selection();
    return TableEvent::changed();
}

TableEvent Table::set_grouping(std::vector<std::size_t> grouping) {
    // The model must get the list before it is moved into group_by, which leaves the parameter
    // unspecified.
    model.set_group_columns(grouping);
    restore_selection();
    group_by = std::move(grouping);
    return columns_changed();
}

TableEvent Table::toggle_group(Ui& ui, const TableWidgets* widgets, std::uint64_t group,
                               bool opened) {
    if (!commit_before_action(ui, widgets)) return TableEvent::changed();
    // Both are captured after the commit and before folding, so the events below report only what
    // the fold changed.
    const std::optional<std::uint64_t> current_before = current_id;
    const std::set<std::uint64_t> selected_before = selected_ids;

    model.set_expanded(group, opened);
    restore_selection();
    generation += 1;
    group_motion = GroupMotion{generation, opened};

    // The current row folded away: its group's header takes its place.
    if (current_before && !current_id) {
        current_id = group;
        // Single selection holds just the header afterwards, while multi-selection adds it to the
        // rows that are still selected.
        if (!list.multi_selection) selected_ids.clear();
        selected_ids.insert(group);
        restore_selection();
    }
    if (list.multi_selection) {
        if (selected_ids != selected_before)
            pending_events.push_back(TableEvent{TableEvent::SelectionChanged{}});
    } else if (current_id && current_id != current_before) {
        pending_events.push_back(TableEvent{TableEvent::Selected{*current_id}});
    }
    return TableEvent{TableEvent::GroupToggled{group, opened}};
}

// Without the modifier, or when columns are not movable, this jumps to the first or last shown
// column. Otherwise it carries the current column one shown place along.
std::optional<TableEvent> Table::move_current_column(Ui& ui, const TableWidgets* widgets,
                                                     bool forward, bool modifier_held) {
    if (!cell_selection) return std::nullopt;
    const std::vector<std::size_t> shown = visible_columns();
    const std::optional<std::size_t> current = effective_current_column();
    if (shown.empty() || !current) return std::nullopt;
    column_span = ColumnSpan::current();
    if (!movable_columns || !modifier_held) {
        current_column = forward ? shown.back() : shown.front();
        return TableEvent::changed();
    }
    const std::size_t p = *position_of(shown, *current);
    if (forward ? p + 1 >= shown.size() : p == 0) return std::nullopt;
    if (!commit_before_action(ui, widgets)) return TableEvent::changed();
    const std::size_t neighbour = shown[forward ? p + 1 : p - 1];
    // The target is the neighbour's place in order, so hidden columns in between are passed as
    // well. With order 0, 1, 2 and column 1 hidden, moving 0 forward targets index 2, not 1.
    move_column(*current, *position_of(order, neighbour));
    current_column = *current;
    return columns_changed();
}

void Table::begin_resize(std::size_t column, float pointer_x) {
    resize = ColumnResize{column, pointer_x, columns.at(column).width};
}

std::optional<TableEvent> Table::resize_to(const Ui& ui, float pointer_x) {
    if (!resize || resize->column >= columns.size()) return std::nullopt;
    // Measured from where the drag began rather than from the last call, so rounding and clamping
    // do not build up. At scale 2, a 30 px move from width 100 gives 115, or 85 right to left,
    // where dragging left widens.
    const float d = (pointer_x - resize->start_x) / ui.scale_factor();
    const float width = std::max(
        min_column_width, ui.right_to_left() ? resize->start_width - d : resize->start_width + d);
    float& stored = columns[resize->column].width;
    if (width == stored) return std::nullopt;
    stored = width;
    return TableEvent::changed();
}

TableEvent Table::begin_column_drag(std::size_t column) {
    dragged_column = column;
    return TableEvent::changed();
}

TableEvent Table::drop_column(Ui& ui, const TableWidgets& widgets) {
    // Clears the drag before any early return, so a drop that comes to nothing still ends it.
    const std::optional<std::size_t> dragged = std::exchange(dragged_column, std::nullopt);
    if (!dragged || !UiInternal::pointer(ui).inside) return TableEvent::changed();
    const Point at = UiInternal::pointer(ui).position;
    const std::optional<ColumnDrop> drop = drop_target(ui, widgets, at.x, at.y);
    if (!drop || drop->column == *dragged) return TableEvent::changed();
    if (!commit_before_action(ui, &widgets)) return TableEvent::changed();
    const std::optional<std::size_t> j = position_of(order, *dragged);
    const std::optional<std::size_t> k = position_of(order, drop->column);
    if (!j || !k) return TableEvent::changed();
    // The gap is counted with the dragged column still in place, and taking it out shifts later
    // gaps down by one. Dragging index 0 to after index 2 gives 3, then 2; dragging index 3 to
    // before index 1 stays 1.
    std::size_t to = *k + (drop->after ? 1 : 0);
    if (*j < to) to -= 1;
    move_column(*dragged, to);
    return columns_changed();
}

// Finds the header cell under the point and picks a side by its middle, mirrored for right to
// left; the exact middle counts as before. Header cells, handles and visible columns are matched
// by index.
std::optional<ColumnDrop> Table::drop_target(const Ui& ui, const TableWidgets& widgets, float x,
                                             float y) const {
    const std::optional<WidgetId> target = ui.drop_target_at(x, y);
    if (!target) return std::nullopt;
    const std::optional<std::size_t> p = [&]() -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < widgets.header_cells.size(); ++i)
            if (widgets.header_cells[i] == *target) return i;
        return std::nullopt;
    }();
    if (!p || *p >= widgets.visible.size()) return std::nullopt;
    const std::optional<Rect> cell = ui.rect(*target);
    if (!cell) return std::nullopt;
    const bool rtl = ui.right_to_left();
    const float mid = cell->x + cell->width / 2.0f;
    const bool after = rtl ? x < mid : x > mid;

    float marker = rtl ? cell->x + cell->width : cell->x;
    if (after) {
        marker = rtl ? cell->x : cell->x + cell->width;
        // After a column, the marker goes to the far edge of its handle if that has a rectangle,
        // otherwise to the edge of the cell.
        if (*p < widgets.handles.size())
            if (const std::optional<Rect> handle = ui.rect(widgets.handles[*p]))
                marker = rtl ? handle->x : handle->x + handle->width;
    }
    return ColumnDrop{widgets.visible[*p], after, marker};
}

}  // namespace vorla
