// What a large session keeps in memory: the heap in use (mallinfo2, its arenas and mapped
// blocks) before and after the program takes a session of N solves, as bytes per solve, with
// the process's resident size beside it. Two ways in: the program's start over a database of
// one session of N keyboard solves (the first frame, the frame that reads the session, then
// the Statistics page opened and left again), and a csTimer export of N solves imported into
// a database of 20 solves and shown on the Statistics page. Target: at most 150 bytes per
// solve kept by the pages, a session of 620,000 adding less than 100 MB.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "bench/app/cstimer_export.hpp"
#include "bench/app/keyboard_session.hpp"
#include "bench/app/started_app.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using benchmarks::StartedApp;

std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The resident set of this process, from /proc/self/status.
std::size_t resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// The heap and resident size now, after giving back what the allocator keeps unused.
struct Footprint {
    std::size_t heap = 0;
    std::size_t resident = 0;

    static Footprint now() {
        malloc_trim(0);
        return {heap_in_use(), resident_bytes()};
    }
};

void report(benchmark::State& bench, const Footprint& before, const Footprint& after, std::size_t solves) {
    const auto grown = [](std::size_t from, std::size_t to) { return static_cast<double>(to) - static_cast<double>(from); };
    bench.counters["solves"] = static_cast<double>(solves);
    bench.counters["bytes_per_solve"] = solves ? grown(before.heap, after.heap) / static_cast<double>(solves) : 0.0;
    bench.counters["heap_added_MB"] = grown(before.heap, after.heap) / 1e6;
    bench.counters["rss_MB"] = static_cast<double>(after.resident) / 1e6;
    bench.counters["rss_added_MB"] = grown(before.resident, after.resident) / 1e6;
}

// The start over the session: the Timer page with its session read, then the Statistics page
// opened and the Timer page again; the figures are what the pages keep after it.
void BM_SessionAtStart(benchmark::State& bench) {
    const auto count = bench.range(0);
    const std::filesystem::path& data = benchmarks::keyboard_session_folder(count);
    for (auto _ : bench) {
        StartedApp app;
        app.start(benchmarks::keyboard_session_folder(0));
        app.frame();
        app.frame();
        app.state->page = Page::Statistics;
        app.frame();
        app.state->page = Page::Timer;
        app.frame();
        app.state.reset();
        const Footprint before = Footprint::now();
        app.start(data);
        app.frame();
        app.frame();
        const Footprint timer = Footprint::now();
        app.state->page = Page::Statistics;
        app.frame();
        app.state->page = Page::Timer;
        app.frame();
        const Footprint after = Footprint::now();
        if (!app.state->timing || app.state->timing->solves().size() != static_cast<std::size_t>(count))
            bench.SkipWithError("the session was not read");
        report(bench, before, after, static_cast<std::size_t>(count));
        bench.counters["timer_page_bytes_per_solve"] =
            (static_cast<double>(timer.heap) - static_cast<double>(before.heap)) / static_cast<double>(count);
    }
}
BENCHMARK(BM_SessionAtStart)->Arg(100'000)->Arg(620'000)->Iterations(1)->Unit(benchmark::kMillisecond);

using benchmarks::make_export;

// A database of one session of 20 keyboard solves, as a user has before an import.
std::string usual_database() {
    const auto folder = std::filesystem::temp_directory_path() / "tarvolen-memory-bench-import";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "usual.db").string();
    benchmarks::write_usual_database(path);
    return path;
}

// The export read, confirmed and imported as the window runs it, its session then shown on
// the Statistics page and the Timer page; the figures are what stays once the export is gone.
void BM_SessionAfterImport(benchmark::State& bench) {
    const auto count = static_cast<std::size_t>(bench.range(0));
    for (auto _ : bench) {
        vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
        ui.set_theme(app_theme());
        AppState state = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16});
        TimingSources sources = TimingSources::system();
        sources.scramble = [] { return parse_moves("R U F2 D' L B2 U' R2 F L' D2 B").value(); };
        state.timing.emplace(std::move(TimingPage::open(usual_database(), std::move(sources)).value()));
        const auto show = [&] {
            ui.rebuild([&](vorla::Ui& u) { state.view(u); });
            benchmark::DoNotOptimize(ui.layout(1280, 900));
        };
        state.page = Page::Statistics;
        show();
        const Footprint before = Footprint::now();
        {
            auto exported = parse_cstimer_export(make_export(count)).value();
            state.statistics.confirm_import(std::move(exported));
            show();
            std::optional<PendingConfirm>& confirm = StatisticsViewProbe{state.statistics}.confirm();
            auto& pending = std::get<confirm_action::Import>(confirm->action);
            state.timing->handle(timing_action::ImportCsTimer{std::move(pending.exported)}, std::nullopt);
            state.timing->wait_for_import();
            confirm.reset();
        }
        show();
        state.page = Page::Timer;
        show();
        const Footprint after = Footprint::now();
        if (state.timing->solves().size() != count) bench.SkipWithError("the import did not open its session");
        report(bench, before, after, count);
    }
}
BENCHMARK(BM_SessionAfterImport)->Arg(100'000)->Arg(620'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
