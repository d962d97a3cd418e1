#pragma once
// VecModel: the data under a table. It holds the app's rows as texts (or as ids whose texts a
// source makes when asked), in the app's order, and turns them into display rows: the rows that pass the filter, in sort order, cut into
// nested groups with a header row per group, collapsed groups folded away. Rows are never
// copied or moved: `order`, `display` and `row_display` hold indices, so a sort moves
// machine words and a display row or a row id is found in constant time.
//
// Everything positional speaks in display rows (0 is the first line of the table body);
// everything that must survive re-sorting and new rows speaks in row ids. A display row at
// or past display_count() is a caller error and stops the program.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/widgets/column_summary.hpp"

namespace vorla {

// The bit every group id carries and no data row id may carry while grouping is on.
inline constexpr std::uint64_t GROUP_ID = std::uint64_t{1} << 63;

struct ModelRow {
    std::uint64_t id = 0;
    std::vector<std::string> cells;
};

// A cell the row lacks reads as the empty text.
inline std::string_view row_cell(const ModelRow& row, std::size_t column) {
    return column < row.cells.size() ? std::string_view(row.cells[column]) : std::string_view();
}

struct DisplayEntry {
    enum class Kind : std::uint8_t { GroupHeader, DataRow };
    Kind kind = Kind::DataRow;
    std::size_t index = 0;  // into the model's groups for a header, into its rows for a data row

    bool is_group() const { return kind == Kind::GroupHeader; }
};

struct GroupRecord {
    std::string label;
    std::uint64_t id = 0;  // GROUP_ID set
    std::size_t level = 0; // 0 for the outermost grouping column
    std::size_t start = 0; // the half-open range of positions in the model's order
    std::size_t end = 0;
    bool expanded = true;
};

// A text filter passes a row when one of its searched cells, lower-cased, holds `text` as
// stored. Without `columns` every cell of the row is searched; with them, the listed ones
// the row has.
struct TextFilter {
    std::string text;
    std::optional<std::vector<std::size_t>> columns;
};

using RowPredicate = std::function<bool(const std::vector<std::string>& cells)>;

// The text of one cell of a row the model holds without its texts: `row` is the row's app
// position (its index in rows()), `column` below the column count the model was given.
using CellSource = std::function<std::string(std::size_t row, std::size_t column)>;
using RowFilter = std::variant<TextFilter, RowPredicate>;

enum class CellAlign : std::uint8_t { Start = 0, Centre = 1, End = 2 };

struct ModelCell {
    std::string text;
    std::optional<Rgba> color;  // the model leaves it absent
    CellAlign align = CellAlign::Start;
};

struct GroupInfo {
    std::string label;
    std::size_t level = 0;
    std::size_t row_count = 0;  // the group's rows that pass the filter, sub-groups included
    bool expanded = true;
};

// A pasted cell, addressed by row id, with the display row where the row was seen.
struct CellChange {
    std::string old_text;
    std::string new_text;
    std::uint64_t row_id = 0;
    std::size_t column = 0;
    std::size_t display_row = 0;
    std::optional<std::string> validation_error;
};

struct TableModelError {
    enum class Kind : std::uint8_t {
        // An edit addressed a group's header row.
        GroupRow,
    };
    Kind kind = Kind::GroupRow;

    std::string format() const;
    bool operator==(const TableModelError&) const = default;
};

using CellResult = std::expected<void, TableModelError>;

class VecModel {
  public:
    // No rows.
    VecModel();
    // Rows without ids: row i gets id i.
    explicit VecModel(std::vector<std::vector<std::string>> rows);
    // Rows with the app's ids; two rows with one id stop the program.
    static VecModel with_ids(std::vector<ModelRow> rows);
    // Rows given by their ids alone, whose cells `source` makes when they are asked for: a
    // shown row costs its texts, the others only their id. The first filter, sort, grouping or
    // summary, and the first change of a cell, make every row's texts at once (and keep them),
    // so that these work on texts as ever. Two rows with one id stop the program.
    static VecModel with_source(std::vector<std::uint64_t> ids, std::size_t columns, CellSource source);

    // --- What the table shows ---

    std::size_t display_count() const { return display_.size(); }
    // The group's id for a group header, the row's id for a data row.
    std::uint64_t id_at(std::size_t display_row) const;
    // Where the row or group is shown; none when the id is unknown, filtered out or folded
    // into a collapsed group. A group id is looked up as a row id while grouping is off.
    std::optional<std::size_t> display_index_of(std::uint64_t id) const;
    // None for a data row.
    std::optional<GroupInfo> group_of_row(std::size_t display_row) const;
    // A data row's cell; a group header's summary in a summary column, else empty. Computes
    // the column's summary on first need.
    ModelCell cell(std::size_t display_row, std::size_t column) const;
    // The totals row's cell; none when the column has no summary.
    std::optional<ModelCell> total(std::size_t column) const;
    // The text an editor starts from; none for a group header or a column not editable.
    std::optional<std::string> edit_text(std::size_t display_row, std::size_t column) const;

    // --- Changes ---

    // Replaces a data row's cell, adding empty cells up to the column. The row keeps its
    // place and group until the next refresh; only this column's summary is dropped.
    CellResult set_cell(std::size_t display_row, std::size_t column, std::string text);
    // One result per change, in order: none when the change carries a validation error or
    // its row is not shown, else set_cell's result.
    std::vector<std::optional<CellResult>> apply_changes(std::span<const CellChange> changes);

    // Rows with the app's ids put before app position `at` (clamped to the end), for an owner
    // whose list grows: the rows already held are neither copied, indexed nor sorted again.
    // An id already held, or two new rows with one id, stop the program.
    void insert_rows(std::size_t at, std::vector<ModelRow> rows);
    // The same for a model with a source: rows by their ids, whose cells the source makes
    // at their new positions. A model without a source stops the program.
    void insert_ids(std::size_t at, std::span<const std::uint64_t> ids);
    // Whether the cells come from a source and have not all been made yet.
    bool cells_on_demand() const { return source_ && !filled_; }

    // These store their setting and refresh.
    void set_sort(std::size_t column, bool ascending);
    // A row id carrying GROUP_ID stops the program when the list is not empty.
    void set_group_columns(std::vector<std::size_t> columns);
    void set_filter(std::optional<RowFilter> filter);

    // Collapses or expands one group; only the display list is rebuilt.
    void set_expanded(std::uint64_t group_id, bool expanded);
    // Takes over the group ids and collapsed groups of the model this one replaces, so that a
    // group keeps its id and its state through new rows; takes effect at the next refresh.
    void take_groups(VecModel& previous);
    // Forgets the ids (and collapsed states) of group paths that no group has now, except
    // those `keep` answers true for; a forgotten path that comes back gets a new id.
    void drop_absent_groups(const std::function<bool(std::uint64_t group_id)>& keep);
    // Group paths with an id: the present ones and those kept through drop_absent_groups.
    std::size_t known_group_count() const { return group_ids_.size(); }

    // Settings that take effect on the cells the model produces next.
    void set_column_align(std::size_t column, CellAlign align);
    void set_editable(std::size_t column, bool editable);
    // None removes the column's summary.
    void set_summary(std::size_t column, std::optional<SummaryKind> kind);

    // --- The model's state, read by the table ---

    const std::vector<ModelRow>& rows() const { return rows_; }
    const std::vector<std::size_t>& order() const { return order_; }
    const std::vector<DisplayEntry>& display() const { return display_; }
    const std::vector<std::optional<std::size_t>>& row_display() const { return row_display_; }
    const std::vector<std::size_t>& group_by() const { return group_by_; }
    const std::vector<GroupRecord>& groups() const { return groups_; }
    const std::optional<RowFilter>& filter() const { return filter_; }
    std::size_t sort_column() const { return sort_column_; }
    std::optional<bool> sort_ascending() const { return sort_ascending_; }
    bool is_collapsed(std::uint64_t group_id) const { return collapsed_.contains(group_id); }
    const std::set<std::size_t>& editable() const { return editable_; }
    const std::map<std::size_t, SummaryKind>& summaries() const { return summaries_; }
    // The column's summary as it stands, computed or not; null without a summary.
    const ColumnSummary* summary_state(std::size_t column) const;

    // The indices of the rows that pass the filter, ascending.
    std::vector<std::size_t> matching_rows() const;
    bool passes_filter(const ModelRow& row) const;
    // Whether row a (an index into rows) goes before row b: grouping columns first, then
    // the sort column.
    bool compare_rows(std::size_t a, std::size_t b) const;

  private:
    // A group path, held as the id of the enclosing group's path (0 at the outermost level)
    // and this level's column and label.
    struct GroupPath {
        std::uint64_t parent = 0;
        std::size_t column = 0;
        std::string label;
        bool operator==(const GroupPath&) const = default;
    };
    struct GroupPathHash {
        std::size_t operator()(const GroupPath& path) const;
    };

    void index_rows();
    // With a source: every row's texts, made once, before anything that reads them all.
    void fill_cells();
    void fill_rows(std::size_t from, std::size_t to);
    // While grouping, a row id carrying GROUP_ID stops the program.
    void check_unmarked(std::span<const ModelRow> rows) const;
    void refresh();
    // Groups, display rows and summaries from order_ as it stands.
    void lay_out_order();
    // The rows [at, at + count), just put into rows_, merged into a sorted or grouped order_.
    void place_new_rows(std::size_t at, std::size_t count);
    void sort_order();
    struct SortCell;
    // Whether compared column `slot` (grouping columns, then the sort column) runs descending.
    bool slot_descending(std::size_t slot) const;
    template <class CellOf>
    std::weak_ordering row_order(std::size_t a, std::size_t b, CellOf&& cell_of) const;
    void build_groups(std::size_t level, std::size_t start, std::size_t end, std::uint64_t parent);
    void rebuild_display();
    void reset_summaries();
    bool passes_filter(const ModelRow& row, std::string& lowered) const;
    const DisplayEntry& entry_at(std::size_t display_row, const char* operation) const;
    const ColumnSummary& computed_summary(std::size_t column, SummaryKind kind) const;
    CellAlign align_of(std::size_t column) const;

    std::vector<ModelRow> rows_;
    std::vector<std::size_t> order_;
    std::vector<DisplayEntry> display_;
    std::vector<std::optional<std::size_t>> row_display_;
    std::vector<std::size_t> group_by_;
    std::vector<GroupRecord> groups_;
    std::optional<RowFilter> filter_;
    std::size_t sort_column_ = 0;
    std::optional<bool> sort_ascending_;
    std::unordered_map<std::uint64_t, std::size_t> row_index_;
    std::unordered_map<std::uint64_t, std::size_t> group_display_;
    std::unordered_map<GroupPath, std::uint64_t, GroupPathHash> group_ids_;
    std::uint64_t next_group_id_ = 0;  // ids are never reused, so paths may be forgotten
    std::unordered_set<std::uint64_t> collapsed_;
    std::unordered_map<std::size_t, CellAlign> column_align_;
    std::set<std::size_t> editable_;
    std::map<std::size_t, SummaryKind> summaries_;
    CellSource source_;
    std::size_t source_columns_ = 0;
    bool filled_ = false;  // with a source: whether every row holds its texts
    // Compute-once state of the const queries; the model has one owner on the UI thread.
    mutable std::map<std::size_t, ColumnSummary> summary_cache_;
};

}  // namespace vorla
