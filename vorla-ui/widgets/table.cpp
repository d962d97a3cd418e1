/*
 * Keeps the table's current row, multi-selection and open edit tied to row ids while rows, sorting
 * and grouping change beneath them. Each change of rows goes to the model first and then through
 * restore_selection, which finds the display rows again and forgets the ids that have none.
 * Selection moves write both the ids and the list's display rows, so the two must be changed
 * together. The rest passes a pass's input on to the handlers and keeps the column order and the
 * set of hidden columns.
 */
#include "vorla-ui/widgets/table.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace vorla {

namespace {

// From this many selected ids on, one pass over the display rows maps them all.
constexpr std::size_t selection_map_threshold = 16;

Style filling_style() {
    Style style;
    style.layout.size = {StyleLength::percent(100.0f), StyleLength::percent(100.0f)};
    return style;
}

bool is_selection_event(const TableEvent& event) {
    return event.get<TableEvent::Selected>() || event.get<TableEvent::SelectionChanged>();
}

}  // namespace

Table::Table(const Table&) = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(const Table&) = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table::Table(std::vector<Column> table_columns, float row_height)
    : list(row_height), columns(std::move(table_columns)), style(filling_style()) {
    // `table_columns` has been moved from by now, so the count must come from the member.
    order.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        order.push_back(c);
}

// The new model keeps the old one's column settings (editable columns, summaries, filter),
// and the table's sort and grouping, so that the header's marks tell the truth. Its groups
// keep their ids and collapsed groups stay collapsed, so that a current or selected group
// header stays where it was; the ids of groups gone with the old rows go too (but the
// current and selected ones'), so that a table fed new rows for a long run keeps only the
// groups it shows.
void Table::replace_model(VecModel next) {
    // The settings are read from the old model, so it must stay intact until the move near the
    // end.
    for (const std::size_t column : model.editable())
        next.set_editable(column, true);
    for (const auto& [column, kind] : model.summaries())
        next.set_summary(column, kind);
    if (model.filter()) next.set_filter(model.filter());
    if (sort_ascending) next.set_sort(sort_column, *sort_ascending);
    next.take_groups(model);
    if (!group_by.empty()) next.set_group_columns(group_by);
    // Runs after the grouping, when the new model knows which groups its rows form. Current and
    // selected ids are spared here because restore_selection decides on them next.
    next.drop_absent_groups([this](std::uint64_t id) { return current_id == id || selected_ids.contains(id); });
    model = std::move(next);
    restore_selection();
}

void Table::set_rows(std::vector<ModelRow> rows) {
    replace_model(VecModel::with_ids(std::move(rows)));
}

void Table::set_rows(std::vector<std::vector<std::string>> rows) {
    replace_model(VecModel(std::move(rows)));
}

void Table::set_rows(std::vector<std::uint64_t> ids, CellSource source) {
    replace_model(VecModel::with_source(std::move(ids), columns.size(), std::move(source)));
}

void Table::insert_rows(std::size_t at, std::vector<ModelRow> rows) {
    model.insert_rows(at, std::move(rows));
    // Rows after the insertion point have shifted, so the stored display rows are out of date.
    restore_selection();
}

void Table::insert_ids(std::size_t at, std::span<const std::uint64_t> ids) {
    model.insert_ids(at, ids);
    restore_selection();
}

void Table::select_row(std::optional<std::uint64_t> id) {
    current_id = id;
    selected_ids.clear();
    if (id) selected_ids.insert(*id);
    // A selection event still queued from before would otherwise reach the owner after this call
    // and report a choice it has just replaced.
    std::erase_if(pending_events, is_selection_event);
    restore_selection();
}

// Ids are the lasting record and display rows are derived from them. An id that is not shown is
// dropped for good, so a row that comes back later is not selected again. Nothing is reported to
// the owner.
void Table::restore_selection() {
    std::unordered_map<std::uint64_t, std::size_t> shown;
    // A few ids are looked up one by one in the model. From the threshold on, a single walk over
    // the display rows builds a map, so that a large selection does not pay for a model lookup per
    // id.
    const bool mapped = list.multi_selection && selected_ids.size() >= selection_map_threshold;
    if (mapped) {
        const std::size_t count = model.display_count();
        shown.reserve(count);
        for (std::size_t r = 0; r < count; ++r)
            shown.emplace(model.id_at(r), r);
    }
    auto find = [&](std::uint64_t id) -> std::optional<std::size_t> {
        if (mapped) {
            const auto at = shown.find(id);
            if (at == shown.end()) return std::nullopt;
            return at->second;
        }
        const std::optional<std::size_t> r = model.display_index_of(id);
        // An index at or past the display count means the row is not on show, the same answer as a
        // miss in the map.
        if (r && *r >= model.display_count()) return std::nullopt;
        return r;
    };

    list.current_row.reset();
    if (current_id) {
        if (const std::optional<std::size_t> r = find(*current_id))
            list.current_row = *r;
        else
            current_id.reset();
    }
    if (list.multi_selection) {
        std::vector<std::uint64_t> rows;
        rows.reserve(selected_ids.size());
        // erase answers the next iterator, so only the kept branch steps forward. The set runs in
        // id order, so `rows` is not sorted by display position.
        for (auto it = selected_ids.begin(); it != selected_ids.end();) {
            if (const std::optional<std::size_t> r = find(*it)) {
                rows.push_back(*r);
                ++it;
            } else {
                it = selected_ids.erase(it);
            }
        }
        list.set_selected_rows(std::move(rows));
    }
    // The edit follows its row to the new position; when the row is gone, the typed text is
    // dropped unwritten.
    if (edit) {
        if (const std::optional<std::size_t> r = find(edit->row))
            edit->display_row = *r;
        else
            edit.reset();
    }
}

// Without widgets the list gets an empty record, so the selection still changes before a first
// build. A row past the display count clears the selection, which multi-selection reports and
// single selection does not.
std::optional<TableEvent> Table::select_single(Ui& ui, const TableWidgets* widgets,
                                               std::size_t display_row) {
    const ListWidgets none;
    const ListWidgets& body = widgets ? widgets->body : none;
    if (display_row < model.display_count()) {
        list.select(ui, body, display_row);
        const std::uint64_t id = model.id_at(display_row);
        current_id = id;
        if (!list.multi_selection) return TableEvent{TableEvent::Selected{id}};
        selected_ids = {id};
        return TableEvent{TableEvent::SelectionChanged{}};
    }
    current_id.reset();
    list.current_row.reset();
    if (!list.multi_selection) return std::nullopt;
    selected_ids.clear();
    list.set_selected_rows({});
    return TableEvent{TableEvent::SelectionChanged{}};
}

std::vector<std::size_t> Table::data_rows_of(std::span<const std::size_t> display_rows) const {
    std::vector<std::size_t> out;
    const std::size_t count = model.display_count();
    // The range test must come first, as it guards the index into display(). Group headers are
    // left out.
    for (const std::size_t r : display_rows)
        if (r < count && !model.display()[r].is_group()) out.push_back(r);
    return out;
}

std::vector<std::size_t> Table::editable_columns_of(std::size_t display_row,
                                                    std::span<const std::size_t> cols) const {
    std::vector<std::size_t> out;
    if (display_row >= model.display_count()) return out;
    // A cell for which the model answers an edit text counts as editable; the order of `cols` is
    // kept.
    for (const std::size_t c : cols)
        if (model.edit_text(display_row, c)) out.push_back(c);
    return out;
}

std::vector<TableEvent> Table::take_events(const TableWidgets* widgets, Ui& ui,
                                           std::span<const UiEvent> events) {
    std::vector<TableEvent> out;
    if (!widgets) return out;
    for (const UiEvent& event : events)
        if (std::optional<TableEvent> answer = handle_event(ui, *widgets, event))
            out.push_back(std::move(*answer));
    // Runs once after all events, even when there were none, so that queued events get out.
    if (std::optional<TableEvent> answer = apply_pending(ui, *widgets))
        out.push_back(std::move(*answer));
    return out;
}

void Table::move_column(std::size_t column, std::size_t position) {
    const auto at = std::find(order.begin(), order.end(), column);
    if (at == order.end())
        broken_invariant("Table::move_column: no column " + std::to_string(column));
    // `position` counts places after the column is taken out, hidden columns included. Moving
    // column 0 to position 2 in 0, 1, 2, 3 leaves 1, 2, 3 and then gives 1, 2, 0, 3. A position of
    // 9 becomes 3, the end of the shortened list.
    const std::size_t length = order.size();
    order.erase(at);
    const std::size_t to = std::min(position, length - 1);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), column);
}

bool Table::set_column_visible(std::size_t column, bool visible) {
    if (column >= columns.size())
        broken_invariant("Table::set_column_visible: no column " + std::to_string(column));
    // `order` is left alone in both directions, so a column shown again appears at its place
    // there. True means that the hidden set changed; hiding a hidden column answers false.
    if (visible) return hidden.erase(column) > 0;
    const std::vector<std::size_t> shown = visible_columns();
    // At least one column must stay visible, so hiding the sole remaining one is refused.
    if (shown.size() == 1 && shown.front() == column) return false;
    return hidden.insert(column).second;
}

}  // namespace vorla
