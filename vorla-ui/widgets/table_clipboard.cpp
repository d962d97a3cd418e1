/*
 * Copies table cells to the clipboard as tab-separated lines and pastes such text back. Both
 * directions take their rows and columns from the same selection helpers. A paste runs in stages:
 * end any open edit, pair target cells with texts, validate, hand all changes to the model in one
 * call, then sort the outcomes into applied and rejected cells.
 */
#include <algorithm>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/clipboard_text.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

namespace {

// How many display rows past the pasted ones a block paste may look at for data rows.
constexpr std::size_t paste_search_slack = 1024;

}  // namespace

std::vector<std::size_t> Table::target_rows() const {
    std::vector<std::size_t> rows;
    if (list.multi_selection) {
        const std::vector<std::uint64_t> selected = list.selected_rows();
        rows.reserve(selected.size());
        for (const std::uint64_t r : selected)
            rows.push_back(static_cast<std::size_t>(r));
    } else if (list.current_row) {
        rows.push_back(static_cast<std::size_t>(*list.current_row));
    }
    return data_rows_of(rows);
}

// Returns columns in shown order, not index order. With columns shown as 4, 1, 3, 0, an anchor at
// 3 and the current column at 1, the positions are 2 and 1, so the result is 1, 3. An anchor that
// is no longer shown reduces the span to the current column.
std::vector<std::size_t> Table::target_columns() const {
    std::vector<std::size_t> shown = visible_columns();
    if (!cell_selection || column_span.kind == ColumnSpan::Kind::all) return shown;
    const std::optional<std::size_t> current = effective_current_column();
    if (!current) return {};
    const auto at = std::find(shown.begin(), shown.end(), *current);
    // effective_current_column only returns columns that are in order and not hidden, which is
    // what visible_columns lists, so a miss means the two have drifted apart.
    if (at == shown.end()) broken_invariant("the current column is shown");
    const std::size_t i = static_cast<std::size_t>(at - shown.begin());
    if (column_span.kind == ColumnSpan::Kind::from_anchor) {
        const auto anchor = std::find(shown.begin(), shown.end(), column_span.anchor_column);
        if (anchor != shown.end()) {
            const std::size_t a = static_cast<std::size_t>(anchor - shown.begin());
            const std::size_t from = std::min(a, i);
            const std::size_t to = std::max(a, i);
            return {shown.begin() + static_cast<std::ptrdiff_t>(from),
                    shown.begin() + static_cast<std::ptrdiff_t>(to) + 1};
        }
    }
    return {*current};
}

void Table::copy_rows(Ui& ui) const {
    const std::vector<std::size_t> rows = target_rows();
    if (rows.empty()) return;
    const std::vector<std::size_t> cols = target_columns();
    std::string text;
    for (const std::size_t r : rows) {
        for (std::size_t k = 0; k < cols.size(); ++k) {
            if (k > 0) text.push_back('\t');
            quote_cell(text, model.cell(r, cols[k]).text, '\t');
        }
        // Every row ends with a newline, the last one included.
        text.push_back('\n');
    }
    if (ClipboardResult<void> written = ui.clipboard().set_text(text); !written)
        ui.report_clipboard_error(written.error());
}

std::optional<TableEvent> Table::paste(Ui& ui, const TableWidgets* widgets) {
    ClipboardResult<std::optional<std::string>> read = ui.read_clipboard();
    if (!read) {
        ui.report_clipboard_error(read.error());
        return std::nullopt;
    }
    // A successful read can still hold no text; that is not an error, so nothing is reported.
    if (!*read) return std::nullopt;
    return paste_text(ui, widgets, **read);
}

std::optional<TableEvent> Table::paste_text(Ui& ui, const TableWidgets* widgets,
                                            std::string_view text) {
    // An open edit is settled before targets are worked out. If its commit is refused, the paste
    // is dropped; if it changed a cell, that event is queued, since the return value is needed for
    // the paste itself.
    if (edit) {
        const Commit done = commit_and_refocus(ui, widgets);
        if (done.kind == Commit::Kind::refused) return TableEvent{TableEvent::Changed{}};
        if (done.edited) pending_events.push_back(*done.edited);
    }
    const std::vector<std::vector<std::string>> cells = split_clipboard_text(text);
    if (cells.empty()) return std::nullopt;
    const std::vector<std::size_t> rows = target_rows();
    const std::vector<std::size_t> cols = target_columns();
    if (rows.empty() || cols.empty()) return std::nullopt;
    const std::vector<std::size_t> shown = visible_columns();
    const std::size_t s =
        static_cast<std::size_t>(std::find(shown.begin(), shown.end(), cols.front()) - shown.begin());

    // Target cells in visiting order, with the text each gets.
    struct Target {
        std::size_t row;
        std::size_t column;
        // Points into cells, which must stay alive and unmodified until the changes have been
        // built.
        const std::string* text;
    };
    std::vector<Target> targets;
    // A single copied value fills the whole selection: with 2 rows and 3 columns it yields 6
    // targets. Any other shape is laid out as a block from the first target row and column.
    if (cells.size() == 1 && cells.front().size() == 1 && rows.size() * cols.size() > 1) {
        for (const std::size_t r : rows)
            for (const std::size_t c : cols)
                targets.push_back({r, c, &cells.front().front()});
    } else {
        const std::size_t count = model.display_count();
        const std::size_t limit = cells.size() + paste_search_slack;
        std::vector<std::size_t> data;
        // Group headers are stepped over, so pasted lines land on data rows only. The look-ahead
        // limit counts headers too: 3 pasted lines examine at most 1027 display rows.
        for (std::size_t r = rows.front(), looked = 0;
             r < count && looked < limit && data.size() < cells.size(); ++r, ++looked)
            if (!model.display()[r].is_group()) data.push_back(r);
        // Whatever runs past the last row or column is dropped. With 5 shown columns and a start
        // at position 3, a line of 4 values writes its first 2.
        for (std::size_t t = 0; t < data.size(); ++t)
            for (std::size_t k = 0; k < cells[t].size() && s + k < shown.size(); ++k)
                targets.push_back({data[t], shown[s + k], &cells[t][k]});
    }

    std::vector<CellChange> changes;
    for (const Target& target : targets) {
        std::optional<std::string> old = model.edit_text(target.row, target.column);
        // Cells without edit text and cells that already hold the pasted text are skipped, so they
        // appear in neither result list.
        if (!old || *old == *target.text) continue;
        CellChange change{std::move(*old), *target.text, model.id_at(target.row), target.column,
                          target.row, std::nullopt};
        if (const auto checks = validators.find(target.column);
            checks != validators.end() && checks->second)
            change.validation_error = first_validation_error(*checks->second, change.new_text, ui);
        changes.push_back(std::move(change));
    }
    // Results are matched to changes by index, so the order of changes must not be altered between
    // here and the loop below. Changes that failed validation are passed along too, carrying their
    // error.
    const std::vector<std::optional<CellResult>> results = model.apply_changes(changes);
    restore_selection();

    TableEvent::Pasted pasted;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        CellChange& change = changes[i];
        TableEvent::PastedCell cell{std::move(change.old_text), std::move(change.new_text),
                                    change.row_id, change.column, std::nullopt};
        // A validation error is checked first and decides the outcome whatever the model returned.
        // A change with no error and no result is left out of both lists.
        if (change.validation_error) {
            cell.message = std::move(change.validation_error);
            pasted.rejected.push_back(std::move(cell));
        } else if (i >= results.size() || !results[i]) {
            continue;
        } else if (*results[i]) {
            pasted.applied.push_back(std::move(cell));
        } else {
            cell.message = results[i]->error().format();
            pasted.rejected.push_back(std::move(cell));
        }
    }
    return TableEvent{std::move(pasted)};
}

}  // namespace vorla
