/*
 * Builds the widgets for one table cell and the style of its outlined form. A plain cell becomes a
 * single label, while a current, selected or non-start-aligned cell becomes a panel with a label
 * inside. The panel's style is built in layers, first the access data and size, then the selection
 * fill, then the outline, and each layer keeps what it does not set itself.
 */
#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/table_access.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

namespace {

// A cell box reaches 3 px into the 6 px gap on each side of its column.
constexpr float cell_overlap = 3.0f;
constexpr float outline_width = 2.0f;

// Makes the box 6 px wider without moving its neighbours: a width of 100 gives a 106 px box whose
// -3 px margins bring its footprint back to 100. The equal padding offsets the wider edges. Values
// are assigned from the column width rather than added up, so calling this twice with the same
// width does not widen the box again.
void widen_box(Style& style, float width) {
    const StyleLength wide = StyleLength::px(width + 2.0f * cell_overlap);
    style.layout.size.width = wide;
    style.layout.min_size.width = wide;
    style.layout.size.height = StyleLength::percent(100.0f);
    style.layout.margin.left = StyleLength::px(-cell_overlap);
    style.layout.margin.right = StyleLength::px(-cell_overlap);
    style.layout.padding.left = StyleLength::px(cell_overlap);
    style.layout.padding.right = StyleLength::px(cell_overlap);
}

StyleLayout::Align align_of(CellAlign align) {
    switch (align) {
        case CellAlign::Centre:
            return StyleLayout::Align::center;
        case CellAlign::End:
            return StyleLayout::Align::flex_end;
        case CellAlign::Start:
            break;
    }
    return StyleLayout::Align::flex_start;
}

}  // namespace

Style Style::table_cell(Style base, float width, Rgba outline) {
    widen_box(base, width);
    base.layout.border = StyleEdges::all(StyleLength::px(outline_width));
    base.border_sides = BorderSides{true, true, true, true};
    base.border_color = outline;
    base.border_width = outline_width;
    // The outline, its width, square corners and the side padding are the cell's own, even
    // where a row role would set them.
    base.explicit_flags |= explicit_field::border_color | explicit_field::border_width |
                           explicit_field::corner_radii | explicit_field::padding_x;
    return base;
}

Style with_tooltip(Style style, std::optional<std::string> text) {
    style.tooltip = std::move(text);
    return style;
}

WidgetId Table::build_cell(Ui& ui, WidgetId parent, const ModelCell& cell, float width,
                           std::size_t position, bool current, bool selected) {
    const Theme theme = ui.widget_theme(parent);
    const bool flagged = cell.align != CellAlign::Start;
    const bool decorated = current || selected || flagged;

    Style box =
        table_cell_access(Style{}, TableCellAccess{position, cell.text, current, selected, flagged});
    box.layout.size = {StyleLength::px(width), StyleLength::percent(100.0f)};
    if (cell.color) box.text_color = *cell.color;
    // A row has one line of room: a text wider than its cell is cut with "..." rather than
    // wrapped over the row below.
    if (!decorated) {
        box.layout.align_self = StyleLayout::Align::center;
        box.ellipsis = true;
        return ui.label(parent, cell.text, std::move(box));
    }

    box.layout.align_items = StyleLayout::Align::center;
    if (selected) {
        widen_box(box, width);
        box.background = theme.palette.selected;
    }
    // Comes after the selection fill because table_cell leaves the background alone, so a cell
    // that is both selected and current keeps both looks.
    if (current) box = Style::table_cell(std::move(box), width, theme.palette.focus_outline);
    box.layout.justify_content = align_of(cell.align);
    const WidgetId panel = ui.panel(parent, std::move(box));

    Style text;
    if (cell.color) text.text_color = *cell.color;
    // A start-aligned label fills the panel, and the zero minimum lets it shrink below its text
    // width so the ellipsis can take effect. Other alignments must not grow, or justify_content
    // would have no free space to place the label in.
    if (!flagged) {
        text.layout.flex_grow = 1.0f;
        text.layout.min_size.width = StyleLength::px(0.0f);
        text.ellipsis = true;
    }
    ui.label(panel, cell.text, std::move(text));
    return panel;
}

}  // namespace vorla
