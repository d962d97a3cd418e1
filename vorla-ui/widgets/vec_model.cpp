/*
 * Holds a table's rows and answers for them by display row, with grouping, sorting, filtering and
 * summaries applied. rows_ keeps the data and row_index_ maps each id to its position there;
 * display_ lists what is shown, each entry pointing to a group or a row. Changes to the
 * arrangement go through refresh, place_new_rows or rebuild_display, after which earlier display
 * rows may mean something else. Cells are either stored or asked from a source until fill_cells
 * copies them, and summaries are computed when first read.
 */
#include "vorla-ui/widgets/vec_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

std::string TableModelError::format() const {
    switch (kind) {
        case Kind::GroupRow: return "A group's row cannot be changed";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "A group's row cannot be changed";
}

VecModel::VecModel() { refresh(); }

// Positions become the ids: three rows get 0, 1 and 2, so a row inserted later needs an id outside
// these.
VecModel::VecModel(std::vector<std::vector<std::string>> rows) {
    rows_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows_.push_back(ModelRow{i, std::move(rows[i])});
    index_rows();
    refresh();
}

VecModel VecModel::with_ids(std::vector<ModelRow> rows) {
    VecModel model;
    model.rows_ = std::move(rows);
    model.index_rows();
    model.refresh();
    return model;
}

// Rows start with ids and no cells. The source is asked by position in rows_, not by id or display
// row.
VecModel VecModel::with_source(std::vector<std::uint64_t> ids, std::size_t columns, CellSource source) {
    VecModel model;
    model.rows_.reserve(ids.size());
    for (const std::uint64_t id : ids) model.rows_.push_back(ModelRow{id, {}});
    model.source_ = std::move(source);
    model.source_columns_ = columns;
    model.index_rows();
    model.refresh();
    return model;
}

// Covers the half-open range from `from` up to but not including `to`, replacing cells the rows
// already had.
void VecModel::fill_rows(std::size_t from, std::size_t to) {
    for (std::size_t row = from; row < to; ++row) {
        std::vector<std::string>& cells = rows_[row].cells;
        cells.clear();
        cells.reserve(source_columns_);
        for (std::size_t column = 0; column < source_columns_; ++column) cells.push_back(source_(row, column));
    }
}

// Copies the source's cells once; filled_ turns further calls into no-ops. Edits and summaries
// need this because they work on stored cells.
void VecModel::fill_cells() {
    if (!source_ || filled_) return;
    fill_rows(0, rows_.size());
    filled_ = true;
}

// Once the cells are filled, the new rows are read from the source during this call, so it must
// already answer for the positions after the insertion.
void VecModel::insert_ids(std::size_t at, std::span<const std::uint64_t> ids) {
    if (!source_) broken_invariant("VecModel::insert_ids: the model has no cell source");
    std::vector<ModelRow> rows;
    rows.reserve(ids.size());
    for (const std::uint64_t id : ids) rows.push_back(ModelRow{id, {}});
    insert_rows(at, std::move(rows));
}

void VecModel::index_rows() {
    row_index_.clear();
    row_index_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // try_emplace keeps the first entry on a duplicate, so the message can name both rows.
        const auto [at, added] = row_index_.try_emplace(rows_[i].id, i);
        if (!added)
            broken_invariant(fmt::format("VecModel: rows {} and {} both have the id {}", at->second,
                                         i, rows_[i].id));
    }
}

void VecModel::insert_rows(std::size_t at, std::vector<ModelRow> rows) {
    if (rows.empty()) return;
    check_unmarked(rows);
    // A position past the end appends.
    at = std::min(at, rows_.size());
    // Existing positions move before the new ids go in, or the new entries would be shifted too.
    // Inserting 2 rows at 1 into 3 rows turns positions 1 and 2 into 3 and 4, and the new rows
    // take 1 and 2.
    for (auto& [id, index] : row_index_)
        if (index >= at) index += rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [found, added] = row_index_.try_emplace(rows[i].id, at + i);
        if (!added)
            broken_invariant(fmt::format("VecModel: rows {} and {} both have the id {}", found->second,
                                         at + i, rows[i].id));
    }
    const std::size_t count = rows.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    if (source_ && filled_) fill_rows(at, at + count);
    if (group_by_.empty() && !sort_ascending_) {
        refresh();
    } else {
        place_new_rows(at, count);
    }
}

// Shared bounds check; `operation` names the caller in the message. The reference points into
// display_ and ends with its next rebuild.
const DisplayEntry& VecModel::entry_at(std::size_t display_row, const char* operation) const {
    if (display_row >= display_.size())
        broken_invariant(fmt::format("VecModel::{}: display row {} is past the end ({} display rows)",
                                     operation, display_row, display_.size()));
    return display_[display_row];
}

std::uint64_t VecModel::id_at(std::size_t display_row) const {
    const DisplayEntry& entry = entry_at(display_row, "id_at");
    return entry.is_group() ? groups_[entry.index].id : rows_[entry.index].id;
}

std::optional<std::size_t> VecModel::display_index_of(std::uint64_t id) const {
    // The mark means a group only while grouping is on. Ungrouped, a row's own id may carry that
    // bit and is looked up as a row.
    if ((id & GROUP_ID) && !group_by_.empty()) {
        const auto at = group_display_.find(id);
        if (at == group_display_.end()) return std::nullopt;
        return at->second;
    }
    const auto at = row_index_.find(id);
    if (at == row_index_.end()) return std::nullopt;
    return row_display_[at->second];
}

std::optional<GroupInfo> VecModel::group_of_row(std::size_t display_row) const {
    const DisplayEntry& entry = entry_at(display_row, "group_of_row");
    if (!entry.is_group()) return std::nullopt;
    const GroupRecord& group = groups_[entry.index];
    // The range is half-open: a group from 4 to 9 reports 5 rows.
    return GroupInfo{group.label, group.level, group.end - group.start, group.expanded};
}

CellAlign VecModel::align_of(std::size_t column) const {
    const auto at = column_align_.find(column);
    return at == column_align_.end() ? CellAlign::Start : at->second;
}

ModelCell VecModel::cell(std::size_t display_row, std::size_t column) const {
    const DisplayEntry& entry = entry_at(display_row, "cell");
    if (!entry.is_group()) {
        // A column past the source's count gives an empty text without asking the source.
        if (cells_on_demand())
            return ModelCell{column < source_columns_ ? source_(entry.index, column) : std::string(),
                             std::nullopt, align_of(column)};
        return ModelCell{std::string(row_cell(rows_[entry.index], column)), std::nullopt,
                         align_of(column)};
    }
    const auto kind = summaries_.find(column);
    // A group's row stays blank in columns without a summary.
    if (kind == summaries_.end()) return ModelCell{};
    return ModelCell{computed_summary(column, kind->second).group_texts[entry.index], std::nullopt,
                     align_of(column)};
}

std::optional<ModelCell> VecModel::total(std::size_t column) const {
    const auto kind = summaries_.find(column);
    if (kind == summaries_.end()) return std::nullopt;
    return ModelCell{computed_summary(column, kind->second).total, std::nullopt, align_of(column)};
}

// Looks without computing: the entry may still be waiting for its first read, and null means the
// column has none.
const ColumnSummary* VecModel::summary_state(std::size_t column) const {
    const auto at = summary_cache_.find(column);
    return at == summary_cache_.end() ? nullptr : &at->second;
}

const ColumnSummary& VecModel::computed_summary(std::size_t column, SummaryKind kind) const {
    ColumnSummary& summary = summary_cache_[column];
    // A default ColumnSummary counts as not computed, so set_cell and set_summary overwrite an
    // entry with one to have it worked out again here.
    if (!summary.computed) summary = group_summaries(kind, order_, groups_, rows_, column);
    return summary;
}

std::optional<std::string> VecModel::edit_text(std::size_t display_row, std::size_t column) const {
    const DisplayEntry& entry = entry_at(display_row, "edit_text");
    if (entry.is_group() || !editable_.contains(column)) return std::nullopt;
    if (cells_on_demand()) return column < source_columns_ ? source_(entry.index, column) : std::string();
    return std::string(row_cell(rows_[entry.index], column));
}

// Writes the text without sorting, grouping or filtering again, so the row keeps its place until
// the next refresh even if the new text belongs elsewhere.
CellResult VecModel::set_cell(std::size_t display_row, std::size_t column, std::string text) {
    const DisplayEntry& entry = entry_at(display_row, "set_cell");
    if (entry.is_group()) return std::unexpected(TableModelError{TableModelError::Kind::GroupRow});
    // Filling touches only cells, never display_, so `entry` stays valid.
    fill_cells();
    std::vector<std::string>& cells = rows_[entry.index].cells;
    // A short row grows to reach the column: with 2 cells and column 4 it becomes 5 long, and
    // columns 2 and 3 are empty.
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = std::move(text);
    if (const auto at = summary_cache_.find(column); at != summary_cache_.end())
        at->second = ColumnSummary{};
    return {};
}

// Gives one result per change, in the same order. An empty optional marks a change that was not
// tried, because its text failed validation or its row has no place in the display.
std::vector<std::optional<CellResult>> VecModel::apply_changes(std::span<const CellChange> changes) {
    std::vector<std::optional<CellResult>> results;
    results.reserve(changes.size());
    for (const CellChange& change : changes) {
        if (change.validation_error) {
            results.emplace_back(std::nullopt);
            continue;
        }
        std::optional<std::size_t> row;
        // The display row is trusted only while it still shows the same id. If id 42 was at 3 and
        // is now at 5, the lookup sends the change to 5.
        if (change.display_row < display_.size() && id_at(change.display_row) == change.row_id)
            row = change.display_row;
        else
            row = display_index_of(change.row_id);
        if (!row) {
            results.emplace_back(std::nullopt);
            continue;
        }
        results.emplace_back(set_cell(*row, change.column, change.new_text));
    }
    return results;
}

void VecModel::set_sort(std::size_t column, bool ascending) {
    sort_column_ = column;
    sort_ascending_ = ascending;
    refresh();
}

void VecModel::set_group_columns(std::vector<std::size_t> columns) {
    group_by_ = std::move(columns);
    // Must follow the assignment, since the check passes everything while group_by_ is empty.
    check_unmarked(rows_);
    refresh();
}

// With grouping on, display_index_of would take a row id with this bit for a group and miss the
// row.
void VecModel::check_unmarked(std::span<const ModelRow> rows) const {
    if (group_by_.empty()) return;
    for (const ModelRow& row : rows)
        if (row.id & GROUP_ID)
            broken_invariant(fmt::format("VecModel: row id {} has the bit group ids are marked with (GROUP_ID)", row.id));
}

void VecModel::set_filter(std::optional<RowFilter> filter) {
    filter_ = std::move(filter);
    refresh();
}

// Only collapsed groups are remembered, so a group not listed there counts as expanded. Order and
// grouping stay the same, so rebuilding the display is enough.
void VecModel::set_expanded(std::uint64_t group_id, bool expanded) {
    if (expanded)
        collapsed_.erase(group_id);
    else
        collapsed_.insert(group_id);
    rebuild_display();
}

// Replaces this model's group ids and collapsed set with the previous model's, leaving that one
// without either.
void VecModel::take_groups(VecModel& previous) {
    group_ids_ = std::move(previous.group_ids_);
    collapsed_ = std::move(previous.collapsed_);
    // Taking the larger counter keeps new ids clear of those taken over: with 5 here and 9 there,
    // counting goes on from 9.
    next_group_id_ = std::max(next_group_id_, previous.next_group_id_);
    previous.group_ids_.clear();
    previous.collapsed_.clear();
}

// Forgets the id and collapsed state of groups that are neither present now nor wanted by `keep`;
// both conditions must fail before anything is erased.
void VecModel::drop_absent_groups(const std::function<bool(std::uint64_t group_id)>& keep) {
    std::unordered_set<std::uint64_t> present;
    present.reserve(groups_.size());
    for (const GroupRecord& group : groups_) present.insert(group.id);
    std::erase_if(group_ids_, [&](const auto& entry) { return !present.contains(entry.second) && !keep(entry.second); });
    std::erase_if(collapsed_, [&](std::uint64_t id) { return !present.contains(id) && !keep(id); });
}

void VecModel::set_column_align(std::size_t column, CellAlign align) { column_align_[column] = align; }

void VecModel::set_editable(std::size_t column, bool editable) {
    if (editable)
        editable_.insert(column);
    else
        editable_.erase(column);
}

void VecModel::set_summary(std::size_t column, std::optional<SummaryKind> kind) {
    if (kind) {
        // group_summaries reads the cells in rows_, so they have to be there before the column is
        // first computed.
        fill_cells();
        summaries_[column] = *kind;
        // Resetting the entry also stops a changed kind from showing the old kind's results.
        summary_cache_[column] = ColumnSummary{};
    } else {
        summaries_.erase(column);
        summary_cache_.erase(column);
    }
}

}  // namespace vorla
