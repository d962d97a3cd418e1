// The dot chart drawn through the renderer: the plot of one dot series of 100,000 solve times,
// 1000 x 400, drawn whole on Mesa's software rasteriser (EGL surfaceless) into an offscreen
// window and read back. range(0) = 1 draws the chart's paint list as it is; 0 draws the same
// list with a dot for every point the reduction kept, as the chart painted them before it chose
// its dots. Both count the dots drawn and the pixels in which their pictures differ.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <variant>
#include <vector>

#include "bench/vorla-render/null_devices.hpp"
#include "bench/vorla-ui/solve_times.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/readback.hpp"
#include "vorla-render/renderer.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/tests/chart_widget_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using namespace vorla;

constexpr std::uint32_t width = 1000;
constexpr std::uint32_t height = 400;

// The chart's paint list and the same list with every kept point drawn as a dot.
struct DotLists {
    PaintList painted;
    PaintList every_point;
};

DotLists dot_lists() {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    Chart chart;
    chart.series = {bench::solve_times()};
    chart.x_axis.title = "solve";
    chart.y_axis.title = "seconds";
    ChartWidget widget(chart, ui, ui.theme());
    {
        const FontSystemGuard guard = ui.lock_fonts();
        widget.layout(Rect{0, 0, float(width), float(height)},
                      LayoutContext{Instant{}, false, guard.content(), 1.0f, 0.0f});
    }
    const ChartSpans spans = *ChartWidgetProbe{widget}.auto_spans();
    DotLists lists;
    bool keep = false;
    Painter painter(lists.painted, 1.0f, keep);
    widget.paint_plot(painter, ui.theme(), false,
                      PlotFrame{ChartWidgetProbe{widget}.series(),
                                ChartWidgetProbe{widget}.reduced_series(), spans});

    // The dots are one run of boxes inside the plot clip; in their place, one per kept point.
    const auto is_dot = [](const DrawCommand& c) {
        return std::holds_alternative<DrawCommand::Box>(c.value);
    };
    const auto first = std::ranges::find_if(lists.painted, is_dot);
    const auto last = std::find_if_not(first, lists.painted.end(), is_dot);
    lists.every_point.assign(lists.painted.begin(), first);
    Painter all(lists.every_point, 1.0f, keep);
    const Rect& plot = ChartWidgetProbe{widget}.plot_rect();
    const Rgba color = *ChartWidgetProbe{widget}.series()[0].color;
    for (const PlotPoint& p : ChartWidgetProbe{widget}.reduced_series()[0]) {
        const auto [px, py] = widget.to_screen(spans, AxisSide::Left, p.x, p.y);
        if (plot.x <= px && px < plot.x + plot.width && plot.y <= py && py < plot.y + plot.height)
            all.circle(float(px), float(py), 3.0f, color);
    }
    lists.every_point.insert(lists.every_point.end(), last, lists.painted.end());
    return lists;
}

std::size_t dots_in(const PaintList& list) {
    return std::size_t(std::ranges::count_if(list, [](const DrawCommand& c) {
        return std::holds_alternative<DrawCommand::Box>(c.value);
    }));
}

void BM_DotChartFrame(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto owned = std::make_unique<OffscreenSurface>();
    OffscreenSurface* surface = owned.get();
    auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), *owned);
    if (!gpu) {
        state.SkipWithError(gpu.error().format().c_str());
        return;
    }
    Renderer renderer(gpu->device, gpu->queue, TargetFormat{},
                      std::make_unique<bench::MaskRasterizer>());
    auto window = SurfaceTarget::create(*gpu, renderer, std::move(owned), width, height);
    if (!window) {
        state.SkipWithError(window.error().format().c_str());
        return;
    }
    const DotLists lists = dot_lists();
    const PaintList& list = state.range(0) == 1 ? lists.painted : lists.every_point;
    const PaintList blank;
    Fonts fonts;
    auto guard = fonts.lock();
    const Rgba clear{1, 1, 1, 1};
    auto draw = [&](const PaintList& drawn) {
        // A blank frame first, so that the chart's frame draws every pixel again.
        window->render(*gpu, renderer, blank, guard, clear);
        window->render(*gpu, renderer, drawn, guard, clear);
        return read_back(surface->frame());
    };
    const ReadbackImage other = draw(state.range(0) == 1 ? lists.every_point : lists.painted);
    const ReadbackImage mine = draw(list);
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i + 3 < mine.rgba.size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 4; ++c)
            most = std::max(most, std::abs(int(mine.rgba[i + c]) - int(other.rgba[i + c])));
        differing += most > 0;
        largest = std::max(largest, most);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(draw(list).rgba.data());
    state.counters["dots"] = double(dots_in(list));
    state.counters["commands"] = double(list.size());
    state.counters["differing_pixels"] = double(differing);
    state.counters["largest_channel_difference"] = double(largest);
}
BENCHMARK(BM_DotChartFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
