/*
 * Turns the row numbers a list answers with into the record ids the table keeps, and brings a
 * column into view sideways. An input event goes to the list, and each answered row is checked
 * against the display count before the model is asked for its id. Widgets take the opposite path:
 * a widget leads to its built row, that to an id, and the id to the present display row. Column
 * scrolling stands apart from this and changes no table state.
 */
#include <algorithm>

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/widgets/table.hpp"
#include "vorla-ui/widgets/table_rows.hpp"

namespace vorla {

std::optional<TableEvent> Table::navigate(Ui& ui, const ListWidgets& body, const UiEvent& event,
                                          const TableWidgets& widgets) {
    const std::size_t rows = model.display_count();
    // A row widget stands for the row id it was built for, wherever the rows moved since.
    const ListRowLookup lookup = [&](WidgetId widget) -> std::optional<std::uint64_t> {
        return display_row_of_widget(widgets, widget);
    };
    const std::optional<ListEvent> answer = list.handle_input(ui, body, event, rows, lookup);
    if (!answer) return std::nullopt;
    switch (answer->code) {
        case ListEvent::current_row_changed:
            if (answer->row < rows) {
                current_id = model.id_at(static_cast<std::size_t>(answer->row));
                return TableEvent{TableEvent::Selected{*current_id}};
            }
            // A row past the display count means no current record: the id is dropped and no event
            // is sent.
            current_id.reset();
            return std::nullopt;
        case ListEvent::row_activated:
            if (answer->row < rows)
                return TableEvent{
                    TableEvent::Activated{model.id_at(static_cast<std::size_t>(answer->row))}};
            return std::nullopt;
        case ListEvent::selection_changed:
            // The set is made again from the list's rows, so an id whose row is not selected there
            // drops out, displayed or not.
            selected_ids.clear();
            for (const std::uint64_t r : list.selected)
                if (r < rows) selected_ids.insert(model.id_at(static_cast<std::size_t>(r)));
            if (list.current_row && *list.current_row < rows)
                current_id = model.id_at(static_cast<std::size_t>(*list.current_row));
            else
                current_id.reset();
            return TableEvent{TableEvent::SelectionChanged{}};
        case ListEvent::rebuild_needed:
            return TableEvent{TableEvent::Changed{}};
    }
    return std::nullopt;
}

void Table::scroll_to_column(Ui& ui, const TableWidgets& widgets, std::size_t column) const {
    const auto at = std::find(widgets.visible.begin(), widgets.visible.end(), column);
    if (at == widgets.visible.end()) return;
    const std::size_t i = static_cast<std::size_t>(at - widgets.visible.begin());
    const std::size_t k = widgets.frozen_shown;
    // Positions below k are frozen columns and need no sideways scroll; the second test guards the
    // columns[column] read below.
    if (i < k || column >= columns.size()) return;
    const bool split = !widgets.hscroll.is_none();
    const WidgetId container = split ? widgets.hscroll : widgets.body.viewport;
    if (container.is_none() || !ui.contains(container)) return;
    const std::optional<Rect> box = ui.rect(container);
    if (!box) return;
    // Without a separate sideways container the row's own padding scrolls along with the cells and
    // has to be counted.
    const float inset_left = split ? 0.0f : table_row_padding_start;
    const float inset_right = split ? 0.0f : table_row_padding_end;
    const float s = ui.scale_factor();
    const float l = table_columns_width(*this, widgets.visible, k, i);
    const float w = columns[column].width;
    const Point offset = ui.pending_scroll_offset(container);
    const float r = offset.x;
    const float v = box->width;
    // Widths are logical and offsets scaled. Unsplit, with s = 2, l = 100, w = 50, r = 0 and v =
    // 200, t is 216 and the right edge 316; that passes 200 - 32 = 168, so the view scrolls to 316
    // - 168 = 148.
    const float t = (inset_left + l) * s;
    if (t < r)
        ui.scroll_to(container, t, offset.y);
    else if (t + w * s > r + v - inset_right * s)
        ui.scroll_to(container, t + w * s - (v - inset_right * s), offset.y);
}

std::optional<std::size_t> Table::display_row_of_id(
    const std::unordered_map<std::uint64_t, std::size_t>* shown, std::uint64_t id) const {
    // A given map decides alone: an id it lacks has no row, even if the model would find one.
    if (shown) {
        const auto at = shown->find(id);
        if (at == shown->end()) return std::nullopt;
        return at->second;
    }
    const std::optional<std::size_t> r = model.display_index_of(id);
    if (r && *r >= model.display_count()) return std::nullopt;
    return r;
}

std::optional<std::size_t> Table::display_row_of_widget(const TableWidgets& widgets,
                                                        WidgetId widget) const {
    if (widget.is_none()) return std::nullopt;
    const std::vector<ListRow>& built = widgets.body.rows;
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (built[i].widget != widget) continue;
        // Where an id was recorded, it decides; the built row number is used only for rows past
        // the end of row_ids, and only while below the count.
        if (i < widgets.row_ids.size()) return display_row_of_id(nullptr, widgets.row_ids[i]);
        if (built[i].row < model.display_count()) return static_cast<std::size_t>(built[i].row);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vorla
