// A window whose clock runs, as the Timer page's does while a solve is timed: its label
// changes every frame and every frame asks for the next, beside a still mesh of the size of
// the page's cube, drawn with the window's four samples. Counts the frames drawn per second
// (at most the display's refresh rate, 60 when unknown) and the process's CPU time per second
// of running clock. Run it under Xvfb with the software renderer, where swaps return at once:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 vorla_host_clock_bench

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "vorla-host/entry/run.hpp"
#include "vorla-host/host_graphics.hpp"
#include "vorla-host/sdl_window_system.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// A fan of 400 triangles filling its box, as many edges as a cube's stickers have.
struct StillMesh final : CustomWidget {
    void paint(Painter& painter, const Rect& rect, const PaintContext&) override {
        constexpr int sides = 400;
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        const float cx = rect.x + rect.width / 2;
        const float cy = rect.y + rect.height / 2;
        const float r = std::min(rect.width, rect.height) / 2;
        vertices.push_back({{0.1f, 0.6f, 0.3f, 1.0f}, cx, cy});
        for (int i = 0; i <= sides; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / sides;
            const float reach = i % 2 == 0 ? r : r * 0.8f;
            vertices.push_back({{0.9f, 0.2f, 0.1f, 1.0f}, cx + reach * std::cos(a), cy + reach * std::sin(a)});
        }
        for (std::uint32_t i = 1; i <= sides; ++i)
            indices.insert(indices.end(), {0, i, i + 1});
        painter.add_mesh(std::move(vertices), std::move(indices));
    }
};

struct ClockApp final : AppHooks {
    explicit ClockApp(Clock::duration length) : length(length) {}

    void init(FrameContext&) override {}
    void view(Ui& ui, AppWindowId) override {
        Style root;
        root.layout.size = {StyleLength::percent(100), StyleLength::percent(100)};
        const WidgetId id = ui.set_root(root);
        Style big;
        big.font_size = 96.0f;
        label = ui.label(id, "0.00", big);
        Style cube;
        cube.layout.size = {StyleLength::px(420), StyleLength::px(420)};
        ui.custom(id, cube, StillMesh{});
    }
    void update(FrameContext& ctx, std::vector<UiEvent>) override {
        const Clock::time_point now = Clock::now();
        if (frames == 0) {
            start = now;
            cpu_start = cpu_seconds();
        }
        ++frames;
        const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
        ctx.ui.set_text(label, std::to_string(shown / 1000) + "." + std::to_string(shown % 1000 / 10));
        if (now - start >= length) {
            elapsed = now - start;
            cpu = cpu_seconds() - cpu_start;
            ctx.context.close_window(ctx.id);
            return;
        }
        ctx.wants_redraw = true;
    }
    void on_input(FrameContext&, const InputBatch&) override {}
    void on_file_chosen(FrameContext&, std::uint64_t, std::vector<ChosenFile>) override {}

    Clock::duration length;
    WidgetId label;
    Clock::time_point start;
    double cpu_start = 0.0;
    long frames = 0;
    Clock::duration elapsed{};
    double cpu = 0.0;
};

void RunningClock(benchmark::State& state) {
    auto sdl = SdlWindowSystem::create();
    if (!sdl) {
        state.SkipWithError(sdl.error().c_str());
        return;
    }
    SdlWindowSystem& windows = **sdl;
    const GpuInstance instance = windows.gpu_instance();
    GpuGraphics graphics([instance] { return instance; }, [&windows] { return windows.context_surface(); });
    AppConfig config;
    config.name = "tarvolen";
    HostParts parts;
    parts.log = [](std::string_view) {};
    ClockApp app(std::chrono::seconds(3));
    for (auto _ : state) {
        const auto ran = run_on(config, app, windows, graphics, parts);
        if (!ran) state.SkipWithError(ran.error().format().c_str());
    }
    const double seconds = std::chrono::duration<double>(app.elapsed).count();
    if (seconds <= 0.0) return;
    state.counters["frames_per_second"] = static_cast<double>(app.frames - 1) / seconds;
    state.counters["cpu_per_second"] = app.cpu / seconds;
}
// The event loop can be made once per process: one run of three seconds.
BENCHMARK(RunningClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vorla
