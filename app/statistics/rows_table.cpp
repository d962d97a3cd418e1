/*
 * Shows rows of text cells under clickable headings, with sorting and one selected row. The table
 * keeps the rows in the order given and sorts only a list of pointers at each build. Building
 * records which widget stands for which column or row id, and handle_event looks a click up in
 * that record, so it needs the widgets of the build the click belongs to. A click changes only the
 * table's state; the new order or highlight appears at the next build.
 */
#include "app/statistics/rows_table.hpp"

#include <algorithm>
#include <charconv>

#include "vorla-ui/invariant.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::StyleLayout;

// Numbers sort as numbers ("9" before "10"), everything else by bytes, numbers first.
bool cell_less(std::string_view a, std::string_view b) {
    // The whole text must be a number. "12.5" passes, while "1:02.35" stops at the colon and is
    // compared as text, as is a blank cell.
    const auto number = [](std::string_view text, double& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && end == text.data() + text.size();
    };
    double x = 0.0;
    double y = 0.0;
    const bool a_number = number(a, x);
    const bool b_number = number(b, y);
    if (a_number && b_number) return x < y;
    // Descending order swaps the arguments, so there the numbers come after the text.
    if (a_number != b_number) return a_number;
    return a < b;
}

// The minimum equals the height, so that a crowded column does not squeeze the rows.
Style row_style(float height) {
    Style style;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.size.height = StyleLength::px(height);
    style.layout.min_size.height = style.layout.size.height;
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

Style cell_style(float width) {
    Style style;
    style.layout.size.width = StyleLength::px(width);
    style.layout.min_size.width = style.layout.size.width;
    style.one_line = true;
    return style;
}

}  // namespace

RowsTable::RowsTable(std::vector<RowsColumn> given, float height)
    : columns(std::move(given)), row_height(height) {
    vorla::ensure(height > 0.0f, "a table's row height is above 0");
    style.layout.flex_direction = StyleLayout::Direction::column;
    style.layout.flex_grow = 1;
}

// The sort column and the selection survive new rows; a selected id that is no longer among them
// simply highlights nothing.
void RowsTable::set_rows(std::vector<vorla::ModelRow> given) {
    rows = std::move(given);
}

void RowsTable::select_row(std::optional<std::uint64_t> id) {
    current = id;
}

// The pointers lead into `rows` and are valid only until the rows are next replaced.
std::vector<const vorla::ModelRow*> RowsTable::shown_rows() const {
    std::vector<const vorla::ModelRow*> shown;
    shown.reserve(rows.size());
    for (const vorla::ModelRow& row : rows) shown.push_back(&row);
    if (sort_column) {
        const std::size_t column = *sort_column;
        const bool ascending = sort_ascending;
        // The sort is stable and descending swaps the operands instead of negating the result, so
        // rows with equal cells keep their given order in both directions, and the comparison
        // stays a valid strict ordering.
        std::stable_sort(shown.begin(), shown.end(), [&](const vorla::ModelRow* a, const vorla::ModelRow* b) {
            return ascending ? cell_less(vorla::row_cell(*a, column), vorla::row_cell(*b, column))
                             : cell_less(vorla::row_cell(*b, column), vorla::row_cell(*a, column));
        });
    }
    return shown;
}

RowsTableWidgets RowsTable::build(vorla::Ui& ui, vorla::WidgetId parent) const {
    RowsTableWidgets widgets;
    widgets.root = build_into(ui, parent, widgets);
    return widgets;
}

// Appends to `out` without clearing it, so it expects an empty record, as build gives it.
vorla::WidgetId RowsTable::build_into(vorla::Ui& ui, vorla::WidgetId parent, RowsTableWidgets& out) const {
    const vorla::Palette& palette = ui.theme().palette;
    const vorla::WidgetId root = ui.panel(parent, style);

    Style header = row_style(row_height);
    header.divider_color = palette.border;
    header.divider_width = 1;
    const vorla::WidgetId header_row = ui.panel(root, header);
    for (const RowsColumn& column : columns) {
        Style cell = cell_style(column.width);
        cell.clickable = true;
        cell.font_weight = 700;
        out.header_cells.push_back(ui.label(header_row, column.title, cell));
    }

    Style body;
    body.layout.flex_direction = StyleLayout::Direction::column;
    body.layout.flex_grow = 1;
    // With no minimum height the body can be smaller than its rows and scroll them, while the
    // heading row stays outside the scrolled part.
    body.layout.min_size.height = StyleLength::px(0);
    body.scroll_y = true;
    body.clip = true;
    const vorla::WidgetId body_panel = ui.panel(root, body);
    std::size_t index = 0;
    for (const vorla::ModelRow* row : shown_rows()) {
        Style look = row_style(row_height);
        look.clickable = true;
        // Without a selection this matches no row. The highlight takes precedence over the stripe.
        if (current == row->id) {
            look.background = palette.accent;
            // Only a quarter of the accent's opacity, so that the text on it stays readable.
            look.background.a = 0.25f;
        } else if (striped && index % 2 == 1) {
            look.background = palette.surface_alt;
        }
        // Keyed by the row's id and not its position, since sorting moves rows about.
        ui.key(row->id);
        const vorla::WidgetId panel = ui.panel(body_panel, look);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Style cell = cell_style(columns[c].width);
            // The cells let clicks through to the row's panel, the only widget of a row that
            // handle_event knows.
            cell.hit_transparent = true;
            ui.label(panel, vorla::row_cell(*row, c), cell);
        }
        out.rows.emplace_back(panel, row->id);
        ++index;
    }
    return root;
}

std::optional<RowsTableEvent> RowsTable::handle_event(const RowsTableWidgets& widgets,
                                                      const vorla::UiEvent& event) {
    const auto* click = std::get_if<vorla::UiEvent::Click>(&event.payload);
    if (click == nullptr) return std::nullopt;
    for (std::size_t c = 0; c < widgets.header_cells.size(); ++c) {
        if (widgets.header_cells[c] != click->widget) continue;
        // Has to run before the column is stored, as it compares with the previous one. Clicks on
        // columns 2, 2 and 0 sort ascending, descending and ascending again.
        sort_ascending = sort_column == c ? !sort_ascending : true;
        sort_column = c;
        // A sort concerns no single row, so the id is just 0.
        return RowsTableEvent{RowsTableEvent::sorted, 0};
    }
    for (const auto& [panel, id] : widgets.rows) {
        if (panel != click->widget) continue;
        current = id;
        return RowsTableEvent{RowsTableEvent::selected, id};
    }
    // Clicks on other widgets are left for the caller to handle.
    return std::nullopt;
}

}  // namespace tarvolen
