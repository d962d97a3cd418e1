/*
 * Times three moments in a chart widget's life: taking over a rebuilt value, drawing one frame of
 * a data transition, and answering a hover query. Each benchmark builds its own LifeSetup, which
 * lays the widget out before the loop, because the plot rectangle read later comes from a laid-out
 * widget. ChartWidgetProbe reaches the widget's internal state, to put it into a transition or to
 * see what a carry-over kept. The carry-over benchmark supplies its own clock readings, while the
 * other two leave timing to the library.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/vorla-ui/random_walks.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/tests/chart_widget_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using namespace vorla;

constexpr Rect area{0, 0, 1000, 400};

// A chart of three 100,000-point random walks with a transition motion, laid out once.
struct LifeSetup {
    // Declaration order matters here: ui is built from fonts, and widget from chart and ui, so
    // each must come after what it uses.
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    Chart chart;
    ChartWidget widget;

    LifeSetup() : chart(make_chart()), widget(chart, ui, ui.theme()) { lay_out(widget); }

    static Chart make_chart() {
        Chart made;
        made.series = bench::random_walks(11);
        made.x_axis.title = "solve";
        made.y_axis.title = "seconds";
        made.transition = Motion::timed(std::chrono::milliseconds(300), Easing::cubic_out);
        return made;
    }
    void lay_out(ChartWidget& chart_widget) {
        // The guard stays in scope for the whole layout call, since the context is built from the
        // content it gives out.
        const FontSystemGuard guard = ui.lock_fonts();
        chart_widget.layout(area, LayoutContext{Instant{}, false, guard.content(), 1.0f, 0.0f});
    }
};

// A rebuild with the same lists: the rebuilt value takes over the running state and the caches.
// An iteration is a batch of carry-overs (the values are made outside the timing); the
// counter gives one.
void BM_ChartCarryOverUnchanged(benchmark::State& state) {
    LifeSetup setup;
    constexpr std::size_t batch = 256;
    std::vector<ChartWidget> rebuilt;
    rebuilt.reserve(batch);
    double timed = 0.0;
    for (auto _ : state) {
        // Destroys the values handed over in the last batch before the clock starts, so their
        // destructors are not timed; the reserved capacity stays.
        rebuilt.clear();
        for (std::size_t i = 0; i < batch; ++i) rebuilt.emplace_back(setup.chart, setup.ui, setup.ui.theme());
        const auto start = std::chrono::steady_clock::now();
        for (ChartWidget& value : rebuilt) setup.widget.carry_over(std::move(value));
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        timed += seconds;
        // The reported time is that of a whole batch of 256. The counter below divides it out:
        // 0.00256 s over 10 iterations is 2,560 calls, so 1 us each.
        state.SetIterationTime(seconds);
    }
    state.counters["us_per_carry_over"] = 1e6 * timed / double(state.iterations() * batch);
    state.counters["caches_kept"] =
        ChartWidgetProbe{setup.widget}.reduction_key().has_value() ? 1.0 : 0.0;
}
BENCHMARK(BM_ChartCarryOverUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame half-way through a data transition: blend, reduce and paint_plot.
void BM_ChartTransitionFrame(benchmark::State& state) {
    LifeSetup setup;
    ChartWidget& widget = setup.widget;
    ChartWidgetProbe{widget}.series() = bench::random_walks(12);
    ChartWidgetProbe{widget}.auto_spans().reset();
    // This layout has to leave a transition in place, as the loop dereferences it in each
    // iteration.
    setup.lay_out(widget);
    // Pins the value midway between start and target. The loop never lays out again, so each
    // iteration draws the same moment.
    ChartWidgetProbe{widget}.transition_value() =
        0.5f * (ChartWidgetProbe{widget}.transition_start() +
                ChartWidgetProbe{widget}.transition_target());
    const Theme& theme = setup.ui.theme();
    PaintList list;
    bool keep = false;
    // Kept outside the loop, like the paint list, so that storage can be reused from frame to
    // frame.
    std::vector<std::vector<PlotPoint>> points;
    for (auto _ : state) {
        list.clear();
        Painter painter(list, 1.0f, keep);
        const double t = widget.transition_progress();
        // The spans and the blended series must use the same t, or the axes and the data would
        // show different moments.
        const ChartSpans spans = ChartWidgetProbe{widget}.transition()->spans_at(widget, t);
        const std::vector<Series> blended =
            widget.blended_series(*ChartWidgetProbe{widget}.transition(), t);
        widget.reduce_series(blended, spans,
                             std::uint32_t(ChartWidgetProbe{widget}.plot_rect().width),
                             std::uint32_t(ChartWidgetProbe{widget}.plot_rect().height), points);
        widget.paint_plot(painter, theme, false, PlotFrame{blended, points, spans});
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ChartTransitionFrame)->Unit(benchmark::kMillisecond);

// The read-out at a point in the middle of the plot.
void BM_ChartHoverItemsAt(benchmark::State& state) {
    LifeSetup setup;
    // Only x follows the plot: a plot at 50 that is 900 wide gives 500. The y is a fixed 100
    // within the 400 of the area.
    const Point middle{ChartWidgetProbe{setup.widget}.plot_rect().x +
                           0.5f * ChartWidgetProbe{setup.widget}.plot_rect().width,
                       100.0f};
    for (auto _ : state) {
        std::vector<HoverItem> items = setup.widget.hover_items_at(middle);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_ChartHoverItemsAt)->Unit(benchmark::kMicrosecond);

}  // namespace
