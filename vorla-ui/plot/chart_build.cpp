// Ui::chart and the custom-widget build of a ChartWidget.

#include <memory>
#include <typeindex>

#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

constexpr float chart_gap = 6.0f;

}  // namespace

// Null covers both an id with no custom widget and an id that holds one of another type. The exact
// type_id comparison is what makes the static_cast below valid.
ChartWidget* find_chart_widget(Ui& ui, WidgetId id) {
    std::unique_ptr<CustomWidget>* stored = UiInternal::custom_widgets(ui).find(id);
    if (!stored || !*stored || (*stored)->type_id() != std::type_index(typeid(ChartWidget))) return nullptr;
    return static_cast<ChartWidget*>(stored->get());
}

template <>
WidgetId Ui::custom<ChartWidget>(WidgetId parent, Style style, ChartWidget value) {
    const WidgetId id = add_widget(parent, CustomContent{}, std::move(style));
    if (!contains(id)) fail_stale_widget(id);
    // A ChartWidget already stored under this id stays in place and takes the new value through
    // carry_over. With no widget there, or one of another type, the entry is overwritten with a
    // fresh one.
    if (ChartWidget* old = find_chart_widget(*this, id))
        old->carry_over(std::move(value));
    else
        custom_widgets().entry(id) = std::make_unique<ChartWidget>(std::move(value));
    mark_layout_dirty(id);
    return id;
}

ChartIds Ui::chart(const Chart& chart, WidgetId parent) {
    Style box = chart.style;
    // Display, direction and gap are set on the copy of the caller's style, so whatever
    // chart.style held for these three is overridden.
    box.layout.display = StyleLayout::Display::flex;
    box.layout.flex_direction = StyleLayout::Direction::column;
    box.layout.gap = StyleSize{StyleLength::px(chart_gap), StyleLength::px(chart_gap)};
    ChartIds ids;
    ids.container = add_widget(parent, PanelContent{}, std::move(box));
    if (!contains(ids.container)) fail_stale_widget(ids.container);
    const Theme theme = widget_theme(ids.container);

    if (chart.legend)
        ids.legend_rows = Chart::build_legend(*this, ids.container, Chart::legend_entries(chart.series, theme));

    Style plot;
    plot.layout.flex_grow = 1.0f;
    // In a flex column an item does not shrink below its minimum height; zero lets the plot give
    // way when the container is short.
    plot.layout.min_size.height = StyleLength::px(0.0f);
    plot.clickable = true;  // clicks reach only clickable widgets; a double click resets the view
    ids.chart = custom(ids.container, std::move(plot), ChartWidget(chart, *this, theme));
    return ids;
}

}  // namespace vorla
