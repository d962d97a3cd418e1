#pragma once
// RowsTable: a plain table of text rows, the Statistics page's tables until the stock Table
// widget is in the tree. It keeps its columns, rows (keyed by u64 ids), sort and current row;
// the owner builds it on every pass and hands the next pass's events to handle_event. A header
// click sorts by that column (ascending, then descending); a row click selects the row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/widget_id.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

struct RowsColumn {
    std::string title;
    float width = 0.0f;  // logical pixels
};

struct RowsTableWidgets {
    std::vector<vorla::WidgetId> header_cells;  // by column
    std::vector<std::pair<vorla::WidgetId, std::uint64_t>> rows;  // (row panel, row id), shown order
    vorla::WidgetId root;
};

struct RowsTableEvent {
    enum Kind : std::uint8_t { selected, sorted };
    Kind kind = selected;
    std::uint64_t row = 0;  // the selected row's id
    bool operator==(const RowsTableEvent&) const = default;
};

class RowsTable {
  public:
    RowsTable(std::vector<RowsColumn> columns, float row_height);

    void set_rows(std::vector<vorla::ModelRow> rows);
    // Makes the row current, or none, without reporting it.
    void select_row(std::optional<std::uint64_t> id);

    vorla::WidgetId build_into(vorla::Ui& ui, vorla::WidgetId parent, RowsTableWidgets& out) const;
    RowsTableWidgets build(vorla::Ui& ui, vorla::WidgetId parent) const;
    std::optional<RowsTableEvent> handle_event(const RowsTableWidgets& widgets, const vorla::UiEvent& event);

    // Rows in shown order: the given order, or sorted by the sort column.
    std::vector<const vorla::ModelRow*> shown_rows() const;

    std::vector<RowsColumn> columns;
    std::vector<vorla::ModelRow> rows;
    std::optional<std::uint64_t> current;
    std::optional<std::size_t> sort_column;
    bool sort_ascending = true;
    float row_height = 24.0f;
    bool striped = false;
    vorla::Style style;  // the root panel's
};

}  // namespace tarvolen
