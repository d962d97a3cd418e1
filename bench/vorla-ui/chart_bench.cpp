#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/vorla-ui/random_walks.hpp"
#include "bench/vorla-ui/solve_times.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/tests/chart_widget_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using namespace vorla;

// An 800 × 400 chart of three line series of 100,000 points each, with the built-in fonts.
struct ChartSetup {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    Chart chart;

    ChartSetup() {
        chart.series = bench::random_walks(11);
        chart.x_axis.title = "solve";
        chart.y_axis.title = "seconds";
    }
    ChartWidget widget() { return ChartWidget(chart, ui, ui.theme()); }
    void lay_out(ChartWidget& chart_widget) {
        const FontSystemGuard guard = ui.lock_fonts();
        chart_widget.layout(Rect{0, 0, 800, 400}, LayoutContext{Instant{}, false, guard.content(), 1.0f, 0.0f});
    }
};

// The first layout of a fresh widget: fitted spans, every text shaped, the reduction.
void BM_ChartFirstLayout(benchmark::State& state) {
    ChartSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        ChartWidget widget = setup.widget();
        state.ResumeTiming();
        setup.lay_out(widget);
        benchmark::DoNotOptimize(ChartWidgetProbe{widget}.reduced_series().data());
    }
}
BENCHMARK(BM_ChartFirstLayout)->Unit(benchmark::kMillisecond);

// A layout with nothing changed: the labels taken back from the last layout unshaped, the
// reduction kept.
void BM_ChartLayoutAtRest(benchmark::State& state) {
    ChartSetup setup;
    ChartWidget widget = setup.widget();
    setup.lay_out(widget);
    for (auto _ : state) setup.lay_out(widget);
    state.counters["reductions"] = double(ChartWidgetProbe{widget}.reductions());
}
BENCHMARK(BM_ChartLayoutAtRest)->Unit(benchmark::kMicrosecond);

// paint_plot at rest, from the stored reduced lists, into a list emptied each time.
void BM_ChartPaintAtRest(benchmark::State& state) {
    ChartSetup setup;
    ChartWidget widget = setup.widget();
    setup.lay_out(widget);
    const Theme& theme = setup.ui.theme();
    PaintList list;
    bool keep = false;
    std::size_t commands = 0;
    for (auto _ : state) {
        list.clear();
        Painter painter(list, 1.0f, keep);
        widget.paint_plot(
            painter, theme, false,
            PlotFrame{ChartWidgetProbe{widget}.series(), ChartWidgetProbe{widget}.reduced_series(),
                      *ChartWidgetProbe{widget}.auto_spans()});
        commands = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["commands"] = double(commands);
}
BENCHMARK(BM_ChartPaintAtRest)->Unit(benchmark::kMicrosecond);

// A chart of one dot series of 100,000 solve times, 1000 x 400 logical pixels at a scale of
// range(0).
struct DotChartSetup {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    Chart chart;
    float scale;

    explicit DotChartSetup(float scale) : scale(scale) {
        ui.set_scale_factor(scale);
        chart.series = {bench::solve_times()};
        chart.x_axis.title = "solve";
        chart.y_axis.title = "seconds";
    }
    ChartWidget widget() { return ChartWidget(chart, ui, ui.theme()); }
    void lay_out(ChartWidget& chart_widget) {
        const FontSystemGuard guard = ui.lock_fonts();
        chart_widget.layout(Rect{0, 0, 1000 * scale, 400 * scale},
                            LayoutContext{Instant{}, false, guard.content(), scale, 0.0f});
    }
};

// The dot series' plot painted anew into `list`.
void paint_dots(DotChartSetup& setup, ChartWidget& widget, PaintList& list) {
    bool keep = false;
    list.clear();
    Painter painter(list, setup.scale, keep);
    widget.paint_plot(
        painter, setup.ui.theme(), false,
        PlotFrame{ChartWidgetProbe{widget}.series(), ChartWidgetProbe{widget}.reduced_series(),
                  *ChartWidgetProbe{widget}.auto_spans()});
    benchmark::DoNotOptimize(list.data());
}

// The dots in `list`, one quad each.
double dots_in(const PaintList& list) {
    std::size_t dots = 0;
    for (const DrawCommand& command : list) dots += std::holds_alternative<DrawCommand::Box>(command.value);
    return double(dots);
}

// paint_plot of the dot series at rest: the points the reduction kept and the dots drawn of
// them, one quad each.
void BM_DotChartPaint(benchmark::State& state) {
    DotChartSetup setup(float(state.range(0)));
    ChartWidget widget = setup.widget();
    setup.lay_out(widget);
    PaintList list;
    for (auto _ : state)
        paint_dots(setup, widget, list);
    state.counters["points"] = double(ChartWidgetProbe{widget}.reduced_series()[0].size());
    state.counters["dots"] = dots_in(list);
    state.counters["commands"] = double(list.size());
}
BENCHMARK(BM_DotChartPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// paint_plot of the dot series with the plot a quarter pixel elsewhere each time, as while it
// moves: every paint chooses its dots anew.
void BM_DotChartPaintMoving(benchmark::State& state) {
    DotChartSetup setup(float(state.range(0)));
    ChartWidget widget = setup.widget();
    setup.lay_out(widget);
    const Rect plot = ChartWidgetProbe{widget}.plot_rect();
    PaintList list;
    int step = 0;
    for (auto _ : state) {
        ChartWidgetProbe{widget}.plot_rect().x = plot.x + 0.25f * float(++step % 2);
        paint_dots(setup, widget, list);
    }
    state.counters["dots"] = dots_in(list);
}
BENCHMARK(BM_DotChartPaintMoving)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

