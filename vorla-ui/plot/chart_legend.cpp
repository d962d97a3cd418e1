/*
 * Builds a chart's legend from ordinary panels and labels, one clickable row per series with a
 * colour swatch and a name. Chart::legend_entries first settles name, colour and visibility from
 * the series and the theme, and Chart::build_legend then creates the widgets under a given box.
 * Each row's id is returned with its entry index, which lets the caller relate a row to its
 * series. Clicks are not handled here; visibility is just read to show hidden series differently.
 */
#include <string>

#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

constexpr float legend_gap = 12.0f;
constexpr float row_gap = 6.0f;
constexpr float swatch_size = 12.0f;
constexpr float swatch_radius = 3.0f;
constexpr float swatch_border = 2.0f;

Style legend_box_style() {
    Style style;
    style.layout.display = StyleLayout::Display::flex;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.flex_wrap = StyleLayout::Wrap::wrap;
    style.layout.align_items = StyleLayout::Align::center;
    style.layout.gap = StyleSize{StyleLength::px(legend_gap), StyleLength::px(legend_gap)};
    return style;
}

Style row_style(const LegendEntry& entry, const Theme& theme) {
    // The row is exposed as a check box whose toggled state is the series' visibility, the same
    // flag that fills the swatch and picks the text colour.
    Style style = Style::access({}, AccessRole::check_box, [&](AccessNode& node) {
        node.set_text(AccessProp::label, entry.name);
        node.set_bool(AccessProp::toggled, entry.visible);
    });
    style.layout.display = StyleLayout::Display::flex;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.padding = StyleEdges{StyleLength::px(4), StyleLength::px(4), StyleLength::px(2), StyleLength::px(2)};
    style.layout.gap = StyleSize{StyleLength::px(row_gap), StyleLength::px(row_gap)};
    style.layout.align_items = StyleLayout::Align::center;
    const float radius = theme.metrics.radius_small;
    style.corner_radii = CornerRadii{radius, radius, radius, radius};
    style.clickable = true;
    style.focusable = true;
    return style;
}

Style swatch_style(const LegendEntry& entry) {
    Style style;
    style.layout.size = StyleSize{StyleLength::px(swatch_size), StyleLength::px(swatch_size)};
    // The minimum equals the size so that a long name in a narrow row cannot squeeze the swatch.
    style.layout.min_size = style.layout.size;
    style.corner_radii = CornerRadii{swatch_radius, swatch_radius, swatch_radius, swatch_radius};
    style.border_width = swatch_border;
    style.border_color = entry.color;
    // A hidden series keeps its coloured border but no fill, so it can still be told by colour.
    if (entry.visible) style.background = entry.color;
    return style;
}

}  // namespace

std::vector<LegendEntry> Chart::legend_entries(std::span<const Series> series, const Theme& theme) {
    std::vector<LegendEntry> entries;
    entries.reserve(series.size());
    // The index counts hidden series too, so hiding one does not recolour the others. Default
    // colours wrap around: with 8 chart colours, series 9 takes colour 1. The theme needs at least
    // one chart colour for the modulo.
    for (std::size_t i = 0; i < series.size(); ++i)
        entries.push_back(LegendEntry{series[i].name, series[i].color.value_or(theme.chart[i % theme.chart.size()]),
                                      series[i].visible});
    return entries;
}

std::vector<std::pair<WidgetId, std::uint64_t>> Chart::build_legend(Ui& ui, WidgetId box,
                                                                    std::span<const LegendEntry> entries) {
    std::vector<std::pair<WidgetId, std::uint64_t>> rows;
    // Returning before any widget is added means an empty list leaves no blank panel, and no gap,
    // in the box.
    if (entries.empty()) return rows;
    if (!ui.contains(box)) ui.fail_stale_widget(box);
    const Theme theme = ui.widget_theme(box);
    const WidgetId legend = ui.panel(box, legend_box_style());
    rows.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& entry = entries[i];
        // Keyed by index and not by name, so two series with the same name still get separate
        // rows.
        ui.key(std::pair<std::string_view, std::uint64_t>{"legend", i});
        const WidgetId row = ui.panel(legend, row_style(entry, theme));
        ui.panel(row, swatch_style(entry));
        Style text;
        text.text_color = entry.visible ? theme.palette.text : theme.palette.text_muted;
        ui.label(row, entry.name, std::move(text));
        rows.emplace_back(row, i);
    }
    return rows;
}

}  // namespace vorla
