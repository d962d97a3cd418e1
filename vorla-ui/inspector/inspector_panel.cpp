// The inspector panel's view: a column at the window's right edge with a header, the two
// status lines, the widget tree and the selected widget's details.

#include <string>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/inspector/inspector.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

inline constexpr const char* details_hint = "Select a widget in the tree, or pick one.";

}  // namespace

// Builds the whole widget hierarchy from a new root. Each parent has to exist before its children,
// since every call takes the parent's id. The returned ids name the panel and its two buttons,
// while the widgets of the tree rows are kept in tree_widgets_.
InspectorPanelIds Inspector::build_panel(const std::string& widget_count,
                                         const std::string& statistics,
                                         const std::vector<DetailRow>& details) {
    const Palette& palette = ui_.theme().palette;
    Style text;
    text.text_style = static_cast<std::uint8_t>(TextRole::small);
    Style secondary = text;
    secondary.text_color = palette.text_muted;

    Style whole;
    whole.layout.size = {StyleLength::percent(100.0f), StyleLength::percent(100.0f)};
    // The root covers the whole window, so packing its content at the end puts the panel against
    // the right edge.
    whole.layout.justify_content = StyleLayout::Align::end;
    const WidgetId root = ui_.set_root(whole);

    Style panel_style = gapped(StyleLayout::Direction::column, 6.0f);
    panel_style.layout.size.width = StyleLength::px(380.0f);
    // The minimum equals the width, which keeps the flex layout from squeezing the panel when
    // space is short.
    panel_style.layout.min_size.width = StyleLength::px(380.0f);
    panel_style.layout.padding = StyleEdges::all(StyleLength::px(8.0f));
    panel_style.background = palette.surface;
    panel_style.border_color = palette.border;
    panel_style.border_width = ui_.theme().metrics.border_width;
    const WidgetId panel = ui_.panel(root, panel_style);

    Style header;
    header.layout.gap = {StyleLength::px(6.0f), StyleLength::px(6.0f)};
    header.layout.align_items = StyleLayout::Align::center;
    const WidgetId head = ui_.panel(panel, header);
    Style title = text;
    title.font_weight = 700;
    // The title takes the spare width of the header and so pushes both buttons to its far end.
    title.layout.flex_grow = 1.0f;
    ui_.label(head, "Inspector", title);
    const WidgetId pick = ui_.add(head, ButtonContent{picking_ ? "Picking..." : "Pick"}, Style{});
    const WidgetId close = ui_.add(head, ButtonContent{"Close"}, Style{});

    ui_.label(panel, widget_count, secondary);
    ui_.label(panel, statistics, secondary);

    Style tree_area = gapped(StyleLayout::Direction::column, 0.0f);
    tree_area.layout.flex_grow = 1.0f;
    // With a minimum of zero the tree area can become smaller than its rows. It gives way when the
    // window is low, and the details below keep their place.
    tree_area.layout.min_size.height = StyleLength::px(0.0f);
    tree_area.background = palette.field;
    const WidgetId area = ui_.panel(panel, tree_area);
    tree_widgets_ = tree_.build(ui_, area);
    // The rows an expansion added are built once; the panel is built again every frame.
    tree_.added_rows_built();

    Style details_area = gapped(StyleLayout::Direction::column, 2.0f);
    details_area.layout.size.height = StyleLength::px(260.0f);
    // Size and minimum are both 260 px, so selecting a widget with more or fewer rows does not
    // move the tree. Longer details scroll.
    details_area.layout.min_size.height = StyleLength::px(260.0f);
    details_area.scroll_y = true;
    const WidgetId details_panel = ui_.panel(panel, details_area);
    // With no details the hint is the only content, as the loop below then adds no rows.
    if (details.empty()) ui_.label(details_panel, details_hint, secondary);
    Style row;
    row.layout.gap = {StyleLength::px(8.0f), StyleLength::px(8.0f)};
    Style name = secondary;
    name.layout.size.width = StyleLength::px(110.0f);
    // A label column held at 110 px lines the values up across rows, although each row is a
    // separate panel.
    name.layout.min_size.width = StyleLength::px(110.0f);
    Style value = text;
    value.layout.flex_grow = 1.0f;
    // A long value may shrink to the room left beside its label instead of widening the row.
    value.layout.min_size.width = StyleLength::px(0.0f);
    for (const DetailRow& detail : details) {
        const WidgetId line = ui_.panel(details_panel, row);
        ui_.label(line, detail.label, name);
        ui_.label(line, detail.value, value);
    }
    return InspectorPanelIds{panel, pick, close};
}

}  // namespace vorla
