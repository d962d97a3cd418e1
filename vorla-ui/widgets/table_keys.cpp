/*
 * Maps a key command for the table's body to an action: opening and closing groups, moving the
 * cell cursor, starting an edit, copying and pasting. handle_event calls body_command after an
 * open menu and an open edit have passed the key on. Commands not settled here end in navigate.
 * Some cases change the column span before navigate runs, so they report a change even if navigate
 * returns nothing.
 */
#include <algorithm>

#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

// The keyboard map of the body. Group headers take Left and Right, the cell cursor takes them
// with cell selection, and the rest goes to the body's list.
std::optional<TableEvent> Table::body_command(Ui& ui, const TableWidgets& widgets,
                                              const UiEvent::KeyAction& key) {
    const std::size_t rows = model.display_count();
    const bool shift = key.modifiers.shift || UiInternal::input_refs(ui).modifiers.shift;
    // A current row past the end counts as none, so the uses of *current below stay in range.
    const std::optional<std::size_t> current =
        list.current_row && *list.current_row < rows
            ? std::optional<std::size_t>(static_cast<std::size_t>(*list.current_row))
            : std::nullopt;
    const std::optional<GroupInfo> group = current ? model.group_of_row(*current) : std::nullopt;
    // The editor passes its other commands on as the body's.
    UiEvent::KeyAction as_body = key;
    as_body.widget = widgets.body.viewport;
    const UiEvent event{as_body};

    switch (static_cast<KeyAction>(key.action)) {
        case KeyAction::Left:
        case KeyAction::Right: {
            const bool left = static_cast<KeyAction>(key.action) == KeyAction::Left;
            if (group) {
                const std::uint64_t id = model.id_at(*current);
                if (left && group->expanded) return toggle_group(ui, &widgets, id, false);
                if (!left && !group->expanded) return toggle_group(ui, &widgets, id, true);
                if (left) {
                    // Left on a collapsed header climbs to the nearest header above with a lower
                    // level: from level 2 it passes other level 2 headers and stops at level 1.
                    // The loop runs from the row before the current one down to row 0 without
                    // wrapping.
                    for (std::size_t r = *current; r-- > 0;)
                        if (const std::optional<GroupInfo> up = model.group_of_row(r);
                            up && up->level < group->level)
                            return select_single(ui, &widgets, r);
                    return std::nullopt;
                }
                // Right on an open header steps into the group, to a data row or a deeper header.
                // If a header of the same or a lower level follows, there is nothing inside and
                // the cursor stays.
                const std::size_t next = *current + 1;
                if (next >= rows) return std::nullopt;
                const std::optional<GroupInfo> below = model.group_of_row(next);
                if (!below || below->level > group->level)
                    return select_single(ui, &widgets, next);
                return std::nullopt;
            }
            // On a data row of a grouped table, Left goes to the nearest header above and Right
            // does nothing.
            if (current && !model.group_by().empty() && !cell_selection) {
                if (!left) return std::nullopt;
                for (std::size_t r = *current; r-- > 0;)
                    if (model.display()[r].is_group()) return select_single(ui, &widgets, r);
                return std::nullopt;
            }
            if (cell_selection) {
                const std::vector<std::size_t> shown = visible_columns();
                const std::optional<std::size_t> column = effective_current_column();
                if (!column) return std::nullopt;
                // Moves count in shown positions, not column indices: with columns 0, 3, 1 shown,
                // Right from column 3 goes to 1.
                const std::size_t p = static_cast<std::size_t>(
                    std::find(shown.begin(), shown.end(), *column) - shown.begin());
                if (left ? p == 0 : p + 1 >= shown.size()) return std::nullopt;
                // Taken before the cursor moves: with columns in index order, shift and Right
                // twice from column 2 anchors at 2 both times and ends at 4.
                const std::size_t anchor = column_span.kind == ColumnSpan::Kind::from_anchor
                                               ? column_span.anchor_column
                                               : *column;
                current_column = shown[left ? p - 1 : p + 1];
                column_span = shift ? ColumnSpan::from_anchor(anchor) : ColumnSpan::current();
                scroll_to_column(ui, widgets, *current_column);
                return TableEvent::changed();
            }
            return navigate(ui, widgets.body, event, widgets);
        }
        case KeyAction::CtrlLeft:
        case KeyAction::CtrlRight:
            if (!cell_selection) break;
            return move_current_column(ui, &widgets,
                                       static_cast<KeyAction>(key.action) == KeyAction::CtrlRight,
                                       key.modifiers != Modifiers{} ||
                                           UiInternal::input_refs(ui).modifiers != Modifiers{});
        case KeyAction::Up:
        case KeyAction::Down:
        case KeyAction::Home:
        case KeyAction::End:
        case KeyAction::PageUp:
        case KeyAction::PageDown:
        case KeyAction::CtrlHome:
        case KeyAction::CtrlEnd: {
            // Moving by rows without shift gives up a wider column span. Even if navigate has
            // nothing to report, the dropped span is a change of its own.
            const bool dropped = column_span.kind != ColumnSpan::Kind::current && !shift;
            if (dropped) column_span = ColumnSpan::current();
            std::optional<TableEvent> answer = navigate(ui, widgets.body, event, widgets);
            if (!answer && dropped) return TableEvent::changed();
            return answer;
        }
        case KeyAction::Enter:
            // Enter toggles a header, edits a data row that has a column to edit, and otherwise
            // goes to the list.
            if (group) {
                const std::uint64_t id = model.id_at(*current);
                return toggle_group(ui, &widgets, id, !group->expanded);
            }
            if (current) {
                if (const std::optional<std::size_t> column = column_to_edit(*current)) {
                    begin_edit(*current, *column, std::nullopt);
                    return TableEvent::changed();
                }
            }
            return navigate(ui, widgets.body, event, widgets);
        // With cell selection the span takes in the columns while navigate handles the rows;
        // without it the list answers alone.
        case KeyAction::SelectAll: {
            if (!cell_selection) break;
            column_span = ColumnSpan::all();
            std::optional<TableEvent> answer = navigate(ui, widgets.body, event, widgets);
            return answer ? std::move(answer) : TableEvent::changed();
        }
        case KeyAction::Copy:
            copy_rows(ui);
            return std::nullopt;
        case KeyAction::Paste:
            return paste(ui, &widgets);
        default:
            break;
    }
    return navigate(ui, widgets.body, event, widgets);
}

}  // namespace vorla
