// The program's start over one session of 0 or 100,000 keyboard solves: what runs before its
// first frame (start_app with the database, the first update, the rebuild and layout of the
// first page at 1000 by 760), and the frame after it, which reads the session's solves.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/main/app_state.hpp"
#include "bench/app/solve_rows.hpp"
#include "bench/app/started_app.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using benchmarks::StartedApp;

// A data folder whose tarvolen.db holds one session of `count` keyboard solves of 7 to 20 s,
// made once per run.
const std::filesystem::path& data_folder(std::int64_t count) {
    static std::map<std::int64_t, std::filesystem::path> made;
    auto [at, added] = made.try_emplace(count);
    if (!added) return at->second;
    at->second = std::filesystem::temp_directory_path() / ("tarvolen-start-bench-" + std::to_string(count));
    std::filesystem::remove_all(at->second);
    std::filesystem::create_directories(at->second / "tarvolen");
    const std::string path = (at->second / "tarvolen" / "tarvolen.db").string();
    Store store = Store::open(path).value();
    const std::int64_t session = store.create_session("Session 1", 0).value();
    SolveRows rows(path, "keyboard");
    std::mt19937 rng(3);
    for (std::int64_t i = 0; i < count; ++i) {
        Moves scramble;
        for (int m = 0; m < 20; ++m) scramble.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
        const std::string text = format_moves(scramble);
        const auto time_ms = static_cast<std::int64_t>(7000 + rng() % 13000);
        rows.add(session, i, text, time_ms, std::int64_t{rng() % 50 == 0 ? -1 : 0});
    }
    return at->second;
}

void BM_StartToFirstFrame(benchmark::State& bench) {
    const std::filesystem::path& data = data_folder(bench.range(0));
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
    const std::filesystem::path& data = data_folder(bench.range(0));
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
