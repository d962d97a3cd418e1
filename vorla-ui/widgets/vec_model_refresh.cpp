// The refresh of a VecModel: filter, sort, groups and the display list, rebuilt together so
// that they agree.

#include <algorithm>
#include <cstring>
#include <functional>

#include "vorla-ui/text/lower_case.hpp"
#include "vorla-ui/widgets/cell_order.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {

std::size_t VecModel::GroupPathHash::operator()(const GroupPath& path) const {
    std::size_t hash = std::hash<std::string>()(path.label);
    hash ^= std::hash<std::uint64_t>()(path.parent) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    hash ^= std::hash<std::size_t>()(path.column) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

void VecModel::refresh() {
    if (filter_ || !group_by_.empty() || sort_ascending_ || !summaries_.empty()) fill_cells();
    order_ = matching_rows();
    if (!group_by_.empty() || sort_ascending_) sort_order();
    lay_out_order();
}

void VecModel::lay_out_order() {
    groups_.clear();
    if (!group_by_.empty()) build_groups(0, 0, order_.size(), 0);
    rebuild_display();
    reset_summaries();
}

// Each new row goes where the stable sort would put it: after the rows it does not go
// before, and after equal rows earlier in the app's order.
void VecModel::place_new_rows(std::size_t at, std::size_t count) {
    for (std::size_t& row : order_)
        if (row >= at) row += count;
    for (std::size_t row = at; row < at + count; ++row) {
        if (!passes_filter(rows_[row])) continue;
        const auto place = std::partition_point(order_.begin(), order_.end(), [&](std::size_t held) {
            return compare_rows(held, row) || (!compare_rows(row, held) && held < row);
        });
        order_.insert(place, row);
    }
    lay_out_order();
}

std::vector<std::size_t> VecModel::matching_rows() const {
    std::vector<std::size_t> matching;
    matching.reserve(rows_.size());
    std::string lowered;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (passes_filter(rows_[i], lowered)) matching.push_back(i);
    return matching;
}

bool VecModel::passes_filter(const ModelRow& row) const {
    std::string lowered;
    return passes_filter(row, lowered);
}

bool VecModel::passes_filter(const ModelRow& row, std::string& lowered) const {
    if (!filter_) return true;
    if (const auto* predicate = std::get_if<RowPredicate>(&*filter_)) return (*predicate)(row.cells);
    const auto& text_filter = std::get<TextFilter>(*filter_);
    const auto found = [&](std::string_view cell) {
        lowered.clear();
        append_lower(lowered, cell);
        return lowered.find(text_filter.text) != std::string::npos;
    };
    if (!text_filter.columns) return std::any_of(row.cells.begin(), row.cells.end(), found);
    for (const std::size_t column : *text_filter.columns)
        if (column < row.cells.size() && found(row.cells[column])) return true;
    return false;
}

// A compared cell of one row: its key and its text. A short text is copied into the record,
// so that comparing two of them reads nothing else; a longer one is read where it is.
struct VecModel::SortCell {
    static constexpr std::size_t head_size = 40;

    CellKey key;
    const char* text = nullptr;
    std::size_t length = 0;
    char head[head_size];

    void set(std::string_view cell) {
        key = cell_key(cell);
        length = cell.size();
        if (length <= head_size) {
            if (length > 0) std::memcpy(head, cell.data(), length);
            text = nullptr;
        } else {
            text = cell.data();
        }
    }
    std::string_view view() const { return {text ? text : head, length}; }
};

bool VecModel::slot_descending(std::size_t slot) const {
    if (slot == group_by_.size()) return sort_ascending_ == false;
    return sort_ascending_ == false && sort_column_ == group_by_[slot];
}

template <class CellOf>
std::weak_ordering VecModel::row_order(std::size_t a, std::size_t b, CellOf&& cell_of) const {
    // The grouping columns, then the sort column when there is a sort. Groups are ordered
    // ascending by their column unless the table is sorted descending by that very column.
    const std::size_t slots = group_by_.size() + (sort_ascending_ ? 1 : 0);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t column = slot < group_by_.size() ? group_by_[slot] : sort_column_;
        const SortCell& a_cell = cell_of(slot, a, column);
        const SortCell& b_cell = cell_of(slot, b, column);
        const std::strong_ordering order = compare_keyed(a_cell.key, a_cell.view(), b_cell.key, b_cell.view());
        if (order != 0) return slot_descending(slot) ? 0 <=> order : order;
    }
    return std::weak_ordering::equivalent;
}

bool VecModel::compare_rows(std::size_t a, std::size_t b) const {
    SortCell cells[2];
    return row_order(a, b, [&](std::size_t, std::size_t row, std::size_t column) -> const SortCell& {
        SortCell& cell = cells[row == a ? 0 : 1];
        cell.set(row_cell(rows_[row], column));
        return cell;
    }) < 0;
}

void VecModel::sort_order() {
    // Every compared cell (grouping columns, then the sort column) is classified once, and
    // its key and text are laid out row by row, so that a comparison reads one place per
    // row instead of chasing each row's cell list.
    const std::size_t slots = group_by_.size() + (sort_ascending_ ? 1 : 0);
    std::vector<SortCell> cells(slots * rows_.size());
    for (const std::size_t row : order_)
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const std::size_t column = slot < group_by_.size() ? group_by_[slot] : sort_column_;
            cells[row * slots + slot].set(row_cell(rows_[row], column));
        }
    const auto cell_of = [&](std::size_t slot, std::size_t row, std::size_t) -> const SortCell& {
        return cells[row * slots + slot];
    };

    // The first column's key travels with the row index, so that rows its key tells apart
    // (numbers, classes) are ordered without reading anything else.
    struct Item {
        CellKey key;
        std::size_t row;
    };
    std::vector<Item> items;
    items.reserve(order_.size());
    for (const std::size_t row : order_) items.push_back({cells[row * slots].key, row});
    const bool first_descending = slot_descending(0);
    // `order_` holds ascending row indices here, so breaking ties by index is a stable sort,
    // without the stable sort's buffer.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (const std::optional<std::strong_ordering> order = compare_keys(a.key, b.key))
            return first_descending ? *order > 0 : *order < 0;
        const std::weak_ordering order = row_order(a.row, b.row, cell_of);
        return order != 0 ? order < 0 : a.row < b.row;
    });
    for (std::size_t at = 0; at < items.size(); ++at) order_[at] = items[at].row;
}

void VecModel::build_groups(std::size_t level, std::size_t start, std::size_t end,
                            std::uint64_t parent) {
    const std::size_t column = group_by_[level];
    for (std::size_t i = start; i < end;) {
        const std::string_view label = row_cell(rows_[order_[i]], column);
        std::size_t j = i + 1;
        while (j < end && row_cell(rows_[order_[j]], column) == label) ++j;
        GroupPath path{parent, column, std::string(label)};
        const auto [at, added] = group_ids_.try_emplace(std::move(path), GROUP_ID | next_group_id_);
        if (added) ++next_group_id_;
        const std::uint64_t id = at->second;
        groups_.push_back(GroupRecord{std::string(label), id, level, i, j, true});
        if (level + 1 < group_by_.size()) build_groups(level + 1, i, j, id);
        i = j;
    }
}

void VecModel::rebuild_display() {
    display_.clear();
    group_display_.clear();
    if (group_by_.empty()) {
        display_.reserve(order_.size());
        for (const std::size_t row : order_) display_.push_back({DisplayEntry::Kind::DataRow, row});
    } else {
        display_.reserve(order_.size() + groups_.size());
        std::vector<bool> open(group_by_.size(), false);
        const std::size_t last_level = group_by_.size() - 1;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            GroupRecord& group = groups_[g];
            group.expanded = !collapsed_.contains(group.id);
            const std::size_t level = group.level;
            const bool shown = level == 0 || open[level - 1];
            open[level] = group.expanded && shown;
            if (!shown) continue;
            group_display_[group.id] = display_.size();
            display_.push_back({DisplayEntry::Kind::GroupHeader, g});
            if (level == last_level && open[level])
                for (std::size_t at = group.start; at < group.end; ++at)
                    display_.push_back({DisplayEntry::Kind::DataRow, order_[at]});
        }
    }
    row_display_.assign(rows_.size(), std::nullopt);
    for (std::size_t at = 0; at < display_.size(); ++at)
        if (!display_[at].is_group()) row_display_[display_[at].index] = at;
}

void VecModel::reset_summaries() {
    summary_cache_.clear();
    for (const auto& [column, kind] : summaries_) summary_cache_.emplace(column, ColumnSummary{});
}

}  // namespace vorla
