/*
 * Edits table cells in place: it opens an edit on a cell, gathers the typed text, checks it,
 * writes it to the model and moves on. The member edit is the shared state: begin_edit fills it,
 * handle_edit_event feeds it from ui events, and commit clears it or leaves it open with an error.
 * An edit may exist before its editor widget does, so the code asks editor_on_screen before it
 * reads or writes that widget.
 */
#include <algorithm>
#include <utility>

#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

namespace {

// How far a move after a commit looks for a data row (and, plus the edited row, for the
// next editable cell), so that many group headers never stall a key press.
constexpr std::size_t edit_move_reach = 64;

// The widgets may have been built for an earlier edit, so row id and column must both match the
// current one. Otherwise text from another cell's editor could be committed here.
bool editor_on_screen(const Ui& ui, const TableWidgets* widgets, const CellEdit& edit) {
    return widgets && widgets->editor_shown && widgets->edit_row_id == edit.row &&
           widgets->edit_column == edit.column && ui.contains(widgets->editor);
}

void focus_body(Ui& ui, const TableWidgets* widgets) {
    if (widgets && !widgets->body.viewport.is_none() && ui.contains(widgets->body.viewport))
        ui.focus(widgets->body.viewport);
}

}  // namespace

// With cell selection the current column is the one choice; otherwise the first editable visible
// column can stand in. With columns 2 and 4 editable and 3 current, cell selection yields nothing
// and row selection yields 2.
std::optional<std::size_t> Table::column_to_edit(std::size_t display_row) const {
    const std::vector<std::size_t> candidates =
        editable_columns_of(display_row, visible_columns());
    auto candidate = [&](std::size_t c) {
        return std::find(candidates.begin(), candidates.end(), c) != candidates.end();
    };
    if (cell_selection) {
        const std::optional<std::size_t> c = effective_current_column();
        if (c && candidate(*c)) return c;
        return std::nullopt;
    }
    if (current_column && candidate(*current_column)) return current_column;
    if (!candidates.empty()) return candidates.front();
    return std::nullopt;
}

// Returns false, with any open edit untouched, for a row past the end, a group header or a cell
// without edit text. old_text keeps the model's text even when initial replaces the editor's:
// typing 7 on a cell holding 12 opens with 7 and still compares with 12 on commit.
bool Table::begin_edit(std::size_t display_row, std::size_t column,
                       std::optional<std::string> initial) {
    if (display_row >= model.display_count() || model.display()[display_row].is_group())
        return false;
    std::optional<std::string> old = model.edit_text(display_row, column);
    if (!old) return false;
    std::string text = initial ? std::move(*initial) : *old;
    const std::uint64_t id = model.id_at(display_row);
    edit = CellEdit{std::move(*old), std::move(text), std::nullopt, id, display_row, column};
    focus_editor = true;
    current_column = column;
    column_span = ColumnSpan::current();
    // A row that is already current keeps the selection as it is, so a multiple selection survives
    // an edit inside it.
    if (list.current_row != display_row) {
        current_id = id;
        selected_ids = {id};
        list.current_row = display_row;
        if (list.multi_selection) {
            list.selected = {display_row};
            list.anchor = display_row;
        }
    }
    return true;
}

Table::Commit Table::commit(Ui& ui, const TableWidgets* widgets) {
    if (!edit) return {};
    if (editor_on_screen(ui, widgets, *edit)) edit->text = std::string(ui.text(widgets->editor));
    // Unchanged text closes the edit before the validators run, so a cell whose stored value would
    // fail them can still be left.
    if (edit->text == edit->old_text) {
        edit.reset();
        return {};
    }
    if (const auto checks = validators.find(edit->column);
        checks != validators.end() && checks->second) {
        if (std::optional<std::string> message =
                first_validation_error(*checks->second, edit->text, ui)) {
            edit->error = std::move(message);
            return {Commit::Kind::refused, std::nullopt};
        }
    }
    // Works on a copy, because the edit must remain open if the model refuses the text, while on
    // success the strings are moved into the event.
    CellEdit done = *edit;
    const CellResult written = model.set_cell(done.display_row, done.column, done.text);
    restore_selection();
    if (written) {
        edit.reset();
        return {Commit::Kind::edited,
                TableEvent{TableEvent::CellEdited{std::move(done.old_text), std::move(done.text),
                                                  done.row, done.column}}};
    }
    if (edit) edit->error = written.error().format();
    return {Commit::Kind::refused, std::nullopt};
}

// Focus is noted before the commit and returned to the body only if the editor had it, so that a
// commit started from elsewhere does not pull focus away.
Table::Commit Table::commit_and_refocus(Ui& ui, const TableWidgets* widgets) {
    const bool editor_focused = widgets && !widgets->editor.is_none() &&
                                ui.focused() == widgets->editor;
    Commit done = commit(ui, widgets);
    if (done.kind != Commit::Kind::refused && editor_focused) focus_body(ui, widgets);
    return done;
}

// For callers about to do something else: false tells them to drop the action, and the edit's
// event is queued because they return an event of their own.
bool Table::commit_before_action(Ui& ui, const TableWidgets* widgets) {
    Commit done = commit_and_refocus(ui, widgets);
    if (done.kind == Commit::Kind::refused) return false;
    if (done.edited) pending_events.push_back(std::move(*done.edited));
    return true;
}

// The edit's event is the answer, while a selection change caused by the move is queued. A refused
// commit moves nothing.
std::optional<TableEvent> Table::commit_and_move(Ui& ui, const TableWidgets* widgets,
                                                 EditMove move) {
    if (!edit) return std::nullopt;
    const std::uint64_t row_id = edit->row;
    const std::size_t column = edit->column;
    Commit done = commit(ui, widgets);
    if (done.kind == Commit::Kind::refused) return TableEvent::changed();
    TableEvent answer = done.edited ? std::move(*done.edited) : TableEvent::changed();

    const std::size_t count = model.display_count();
    // Found again by id, since writing the cell may have changed where the row is displayed.
    const std::optional<std::size_t> r = display_row_of_id(nullptr, row_id);
    bool opened = false;
    if (r && move != EditMove::stay) {
        const auto is_data = [&](std::size_t row) { return !model.display()[row].is_group(); };
        if (move == EditMove::down || move == EditMove::up) {
            for (std::size_t step = 1; step <= edit_move_reach; ++step) {
                // Stops at either end before the unsigned row can wrap: moving up from row 2,
                // steps 1 and 2 reach rows 1 and 0, and step 3 breaks.
                if (move == EditMove::down ? *r + step >= count : step > *r) break;
                const std::size_t row = move == EditMove::down ? *r + step : *r - step;
                if (!is_data(row)) continue;
                if (std::optional<TableEvent> selected = select_single(ui, widgets, row))
                    pending_events.push_back(std::move(*selected));
                break;
            }
        } else {
            const bool forward = move == EditMove::next_cell;
            const std::vector<std::size_t> shown = visible_columns();
            const auto at = std::find(shown.begin(), shown.end(), column);
            std::size_t row = *r;
            for (std::size_t looked = 0; looked <= edit_move_reach && !opened; ++looked) {
                // On the edited row only the columns past (or before) the edited one.
                std::size_t from = 0;
                std::size_t to = shown.size();
                // With four columns shown and position 1 edited, next_cell tries positions 2 and
                // 3, then the next row from 0; previous_cell tries 0, then the row above from 3
                // down. If the edited column is no longer shown, its whole row is searched.
                if (looked == 0 && at != shown.end()) {
                    const std::size_t p = static_cast<std::size_t>(at - shown.begin());
                    if (forward) from = p + 1; else to = p;
                }
                for (std::size_t q = 0; q < to - std::min(from, to) && !opened; ++q) {
                    const std::size_t p = forward ? from + q : to - 1 - q;
                    if (is_data(row) && model.edit_text(row, shown[p])) {
                        // count matches no row, so having had no current row also counts as a
                        // change.
                        const std::size_t before = list.current_row.value_or(count);
                        opened = begin_edit(row, shown[p]);
                        if (opened && before != row) {
                            if (list.multi_selection)
                                pending_events.push_back(TableEvent{TableEvent::SelectionChanged{}});
                            else
                                pending_events.push_back(
                                    TableEvent{TableEvent::Selected{model.id_at(row)}});
                        }
                        if (opened && widgets) {
                            list.scroll_to_row(ui, widgets->body, row);
                            scroll_to_column(ui, *widgets, shown[p]);
                        }
                    }
                }
                if (forward ? row + 1 >= count : row == 0) break;
                row = forward ? row + 1 : row - 1;
            }
        }
    }
    // Without a new editor to take the focus it returns to the body; stay leaves it where it has
    // gone.
    if (move != EditMove::stay && !opened) focus_body(ui, widgets);
    return answer;
}

TableEvent Table::cancel_edit(Ui& ui, const TableWidgets* widgets) {
    edit.reset();
    focus_body(ui, widgets);
    return TableEvent::changed();
}

// The outer optional says whether the edit took the event, the inner one carries the event to
// report. An empty outer value lets handle_event go on; a set one with nothing inside swallows the
// event silently.
std::optional<std::optional<TableEvent>> Table::handle_edit_event(Ui& ui,
                                                                  const TableWidgets& widgets,
                                                                  const UiEvent& event) {
    if (!edit) return std::nullopt;
    const bool on_screen = editor_on_screen(ui, &widgets, *edit);
    const WidgetId body = widgets.body.viewport;

    if (const auto* typed = event.get<UiEvent::WidgetText>();
        typed && !body.is_none() && typed->widget == body) {
        // Text that reaches the body while an edit is open is appended, so fast typing before the
        // editor appears is not lost.
        edit->text += typed->text;
        focus_editor = true;
        if (!on_screen) return std::optional<TableEvent>();
        ui.set_input_text(widgets.editor, edit->text);
        return std::optional<TableEvent>(TableEvent::changed());
    }
    if (const auto* focus = event.get<UiEvent::FocusChanged>();
        focus && on_screen && focus->previous == widgets.editor &&
        focus->current != widgets.editor)
        return commit_and_move(ui, &widgets, EditMove::stay);
    if (const auto* text = event.get<UiEvent::TextChanged>();
        text && on_screen && text->widget == widgets.editor) {
        edit->text = std::string(ui.text(widgets.editor));
        // Validators run again only while an error is set, so the message follows the typing but
        // does not appear before the first commit. An error from the model goes at the first
        // change the validators accept.
        if (!edit->error) return std::optional<TableEvent>();
        std::optional<std::string> now;
        if (const auto checks = validators.find(edit->column);
            checks != validators.end() && checks->second)
            now = first_validation_error(*checks->second, edit->text, ui);
        if (now == edit->error) return std::optional<TableEvent>();
        edit->error = std::move(now);
        return std::optional<TableEvent>(TableEvent::changed());
    }
    if (const auto* key = event.get<UiEvent::KeyAction>()) {
        const bool in_editor = on_screen && key->widget == widgets.editor;
        // Before the editor is on screen the body's Enter, Up and Down act as the editor's.
        const bool early = !on_screen && !body.is_none() && key->widget == body;
        if (!in_editor && !early) return std::nullopt;
        const bool shift = key->modifiers.shift || UiInternal::input_refs(ui).modifiers.shift;
        switch (static_cast<KeyAction>(key->action)) {
            case KeyAction::Up: return commit_and_move(ui, &widgets, EditMove::up);
            case KeyAction::Down: return commit_and_move(ui, &widgets, EditMove::down);
            case KeyAction::Enter:
                return commit_and_move(ui, &widgets, shift ? EditMove::up : EditMove::down);
            default: break;
        }
        if (!in_editor) return std::nullopt;
        switch (static_cast<KeyAction>(key->action)) {
            case KeyAction::Tab:
                return commit_and_move(ui, &widgets,
                                       shift ? EditMove::previous_cell : EditMove::next_cell);
            // Swallowed, as an unhandled command from the editor would go on to body_command and
            // reach the body's list.
            case KeyAction::PageUp:
            case KeyAction::PageDown: return std::optional<TableEvent>();
            case KeyAction::Escape: return std::optional<TableEvent>(cancel_edit(ui, &widgets));
            default: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace vorla
