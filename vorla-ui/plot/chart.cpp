/*
 * Builds chart values by chaining and applies clicks to two places that must agree: the app's
 * Chart and the live widget found through its id. A double click on the plot is tried first, and
 * other clicks are looked up among the legend rows.
 */
#include "vorla-ui/plot/chart.hpp"

#include <algorithm>

#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace vorla {

Chart Chart::with_style(Style given) && {
    style = std::move(given);
    return std::move(*this);
}

Chart Chart::with_series(Series added) && {
    series.push_back(std::move(added));
    return std::move(*this);
}

ChartEvent Chart::handle_event(Ui& ui, const ChartIds& ids, const UiEvent& event) {
    const UiEvent::Click* click = event.get<UiEvent::Click>();
    if (!click) return {ChartEvent::NotMine{}};

    if (click->count == 2 && click->widget == ids.chart) {
        ChartWidget* widget = find_chart_widget(ui, ids.chart);
        if (!widget || !widget->reset_view()) return {ChartEvent::NotMine{}};
        ui.mark_layout_dirty(ids.chart);
        return {ChartEvent::ViewReset{}};
    }

    const auto row = std::ranges::find_if(ids.legend_rows,
                                          [&](const auto& entry) { return entry.first == click->widget; });
    // The rows date from the last build, so the index is checked against the present series before
    // use.
    if (row == ids.legend_rows.end() || row->second >= series.size()) return {ChartEvent::NotMine{}};
    const std::uint64_t i = row->second;
    const bool visible = !series[i].visible;
    // The app's record changes even when no widget is found; layout is marked dirty only if the
    // widget reports true.
    series[i].visible = visible;
    if (!ids.chart.is_none()) {
        if (ChartWidget* widget = find_chart_widget(ui, ids.chart);
            widget && widget->set_series_visible(i, visible))
            ui.mark_layout_dirty(ids.chart);
    }
    return {ChartEvent::SeriesToggled{visible, i}};
}

}  // namespace vorla
