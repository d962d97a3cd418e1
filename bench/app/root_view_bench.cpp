// The window's tree: an unchanged rebuild of the Timer page over a session of 1,000
// smart-cube solves, with and without the layout that follows it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "storage/timed_moves_text.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// A fresh database holding one session of `count` solves of 60 turns each.
std::string filled_database(std::size_t count) {
    const auto path = (std::filesystem::temp_directory_path() / "tarvolen-root-view-bench.db").string();
    // The empty suffix removes the database itself, the others SQLite's side files. A file left by
    // an earlier run would otherwise add its solves to this one's, and a missing file is no error
    // here.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    Store store = Store::open(path).value();
    const std::int64_t session = store.create_session("Session 1", 0).value();
    // The fixed seed gives the same turns and times on every run, so figures can be compared.
    std::mt19937 rng(5);
    std::vector<NewSolve> solves;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<TimedMove> moves;
        std::uint32_t ms = 0;
        for (int t = 0; t < 60; ++t) {
            moves.push_back(TimedMove{ms, Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}}});
            // Each gap is 80 to 279 ms, so 60 of them make a solve of 4,800 to 16,740 ms, ending
            // one gap after its last turn.
            ms += 80 + rng() % 200;
        }
        NewSolve solve;
        // Ends lie 20 s apart, more than the longest possible solve, so no two solves overlap: the
        // first ends at 20,000, the second at 40,000.
        solve.ended_at = static_cast<std::int64_t>(i + 1) * 20'000;
        solve.time_ms = ms;
        solve.moves = PackedTimedMoves(moves);
        solve.source = SolveSource::SmartCube;
        solves.push_back(std::move(solve));
    }
    for (const NewSolve& solve : solves) (void)store.add_solve(session, solve).value();
    return path;
}

struct TimerPage {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    AppState state = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16});

    TimerPage() {
        // Being static, the database is filled once per process and shared by both benchmarks,
        // however often the library calls them.
        static const std::string path = filled_database(1000);
        TimingSources sources = TimingSources::system();
        sources.scramble = [] { return parse_moves("R U F2 D' L B2 U' R2 F L' D2 B").value(); };
        state.timing.emplace(std::move(TimingPage::open(path, std::move(sources)).value()));
        state.page = Page::Timer;
        ui.set_theme(app_theme());
        // One rebuild and layout happen before any timing, so the measured loops start from a tree
        // that already exists.
        rebuild();
        (void)ui.layout(1000, 760);
    }
    void rebuild() {
        ui.rebuild([this](vorla::Ui& u) { state.view(u); });
    }
};

void BM_TimerPageUnchangedRebuild(benchmark::State& bench) {
    TimerPage page;
    for (auto _ : bench) page.rebuild();
    bench.counters["solves"] = static_cast<double>(page.state.timing->solves().size());
    bench.counters["widgets"] = static_cast<double>(page.ui.live_widgets());
}
BENCHMARK(BM_TimerPageUnchangedRebuild)->Unit(benchmark::kMillisecond);

void BM_TimerPageUnchangedRebuildAndLayout(benchmark::State& bench) {
    TimerPage page;
    for (auto _ : bench) {
        page.rebuild();
        // The size matches the constructor's layout, so no pass includes a resize.
        benchmark::DoNotOptimize(page.ui.layout(1000, 760));
    }
}
BENCHMARK(BM_TimerPageUnchangedRebuildAndLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
