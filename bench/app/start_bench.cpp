// The program's start over one session of 0 or 100,000 keyboard solves: what runs before its
// first frame (start_app with the database, the first update, the rebuild and layout of the
// first page at 1000 by 760), and the frame after it, which reads the session's solves.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/main/app_state.hpp"
#include "bench/app/keyboard_session.hpp"
#include "bench/app/started_app.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using benchmarks::StartedApp;

void BM_StartToFirstFrame(benchmark::State& bench) {
    const std::filesystem::path& data = benchmarks::keyboard_session_folder(bench.range(0));
    StartedApp app;
    for (auto _ : bench) {
        app.start(data);
        app.frame();
        bench.PauseTiming();
        if (!app.state->timing) bench.SkipWithError("the database did not open");
        app.state.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(100'000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_FrameAfterTheFirst(benchmark::State& bench) {
    const std::filesystem::path& data = benchmarks::keyboard_session_folder(bench.range(0));
    StartedApp app;
    for (auto _ : bench) {
        bench.PauseTiming();
        app.start(data);
        app.frame();
        bench.ResumeTiming();
        app.frame();
        bench.PauseTiming();
        if (!app.state->timing || app.state->timing->solves().size() != static_cast<std::size_t>(bench.range(0)))
            bench.SkipWithError("the session was not read");
        app.state.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_FrameAfterTheFirst)->Arg(0)->Arg(100'000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
