// The csTimer import as the user meets it, at 8,000 and 100,000 solves in one session, into
// a database that holds one session of 20 solves: reading the export, the duplicate test
// (the export imported a second time, when every solve is found), storing it, the import as
// the program runs it (on its own thread and connection, from the confirmation to its result
// with the new session read back, the log folded into the file), and the page opening the new
// session as when the user picks it (its solves read, their statistics, the Statistics page
// built and laid out; after an import the first two are the import thread's); switching to
// the Statistics page; and the whole path from the text to the laid-out page. The storing and
// the run are repeated five times; their medians are the figures (target for the run at
// 100,000: under 1.5 s).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "bench/app/cstimer_export.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/timing/import_run.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using benchmarks::make_export;

const std::string& export_of(std::size_t solves) {
    static std::map<std::size_t, std::string> made;
    auto [at, added] = made.try_emplace(solves);
    if (added) at->second = make_export(solves);
    return at->second;
}

const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarvolen-import-path-bench";

void remove_database(const std::filesystem::path& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

// The user's database before the import: one session of 20 keyboard solves.
std::string usual_database() {
    std::filesystem::create_directories(folder);
    const auto path = folder / "usual.db";
    remove_database(path);
    benchmarks::write_usual_database(path.string());
    return path.string();
}

// A copy of the usual database to change.
std::string fresh_copy(const std::string& name) {
    static const std::string usual = usual_database();
    const auto path = folder / name;
    remove_database(path);
    std::filesystem::copy_file(usual, path);
    return path.string();
}

// The program's state over a database, with the Statistics page open.
struct Program {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    AppState state = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16});

    explicit Program(const std::string& path) {
        TimingSources sources = TimingSources::system();
        sources.scramble = [] { return parse_moves("R U F2 D' L B2 U' R2 F L' D2 B").value(); };
        state.timing.emplace(std::move(TimingPage::open(path, std::move(sources)).value()));
        state.page = Page::Statistics;
        ui.set_theme(app_theme());
        show();
    }
    void show() {
        ui.rebuild([this](vorla::Ui& u) { state.view(u); });
        benchmark::DoNotOptimize(ui.layout(1280, 900));
    }
};

void BM_ImportRead(benchmark::State& state) {
    const std::string& text = export_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parse_cstimer_export(text).value());
}
BENCHMARK(BM_ImportRead)->Arg(8'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Every solve of the export is found stored; nothing is written.
void BM_ImportDuplicateTest(benchmark::State& state) {
    const CsTimerExport exported = parse_cstimer_export(export_of(static_cast<std::size_t>(state.range(0)))).value();
    Store store = Store::open(fresh_copy("again.db")).value();
    (void)store.import_cstimer(exported, 1).value();
    for (auto _ : state) {
        const auto report = store.import_cstimer(exported, 1);
        if (!report || report->duplicates != exported.sessions[0].solves.size()) state.SkipWithError("not all found");
    }
}
BENCHMARK(BM_ImportDuplicateTest)->Arg(8'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ImportStore(benchmark::State& state) {
    const CsTimerExport exported = parse_cstimer_export(export_of(static_cast<std::size_t>(state.range(0)))).value();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Store store = Store::open(fresh_copy("store.db")).value();
            state.ResumeTiming();
            if (!store.import_cstimer(exported, 1)) state.SkipWithError("not stored");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
// At 8,000 and 100,000 solves, each one run repeated five times, the median the figure.
void five_runs(benchmark::internal::Benchmark* bench) {
    bench->Arg(8'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ImportStore)->Apply(five_runs);

// The import as the window runs it: started on its thread, over a connection of its own,
// until its result and the new session read back are there.
void BM_ImportRun(benchmark::State& state) {
    const CsTimerExport exported = parse_cstimer_export(export_of(static_cast<std::size_t>(state.range(0)))).value();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = fresh_copy("run.db");
        CsTimerExport copy = exported;
        state.ResumeTiming();
        ImportRun run(path, std::move(copy), 1);
        if (!run.wait().report) state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_ImportRun)->Apply(five_runs);

// After the store took the export: the page reads the new session, opens it and shows it.
void BM_ImportPageRefresh(benchmark::State& state) {
    const CsTimerExport exported = parse_cstimer_export(export_of(static_cast<std::size_t>(state.range(0)))).value();
    const std::string path = fresh_copy("refresh.db");
    std::int64_t imported = 0;
    {
        Store store = Store::open(path).value();
        imported = store.import_cstimer(exported, 1).value().sessions.at(0).id;
    }
    Program program(path);
    TimingPage& page = *program.state.timing;
    const auto index_of = [&](std::int64_t id) {
        return static_cast<std::size_t>(std::ranges::find(page.sessions(), id, &Session::id) - page.sessions().begin());
    };
    for (auto _ : state) {
        state.PauseTiming();
        (void)page.select_session(index_of(imported) == 0 ? 1 : 0);
        program.show();
        state.ResumeTiming();
        (void)page.select_session(index_of(imported));
        program.show();
    }
    state.counters["solves"] = static_cast<double>(page.solves().size());
}
BENCHMARK(BM_ImportPageRefresh)->Arg(8'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The Timer page open over the imported session, then the Statistics page: its first opening
// (every figure made from the session) and, with a second argument of 1, a later one over the
// unchanged session.
void BM_SwitchToStatistics(benchmark::State& state) {
    const CsTimerExport exported = parse_cstimer_export(export_of(static_cast<std::size_t>(state.range(0)))).value();
    const std::string path = fresh_copy("switch.db");
    {
        Store store = Store::open(path).value();
        (void)store.import_cstimer(exported, 1).value();
    }
    Program program(path);
    TimingPage& page = *program.state.timing;
    (void)page.select_session(page.sessions().size() - 1);
    for (auto _ : state) {
        state.PauseTiming();
        program.state.page = Page::Timer;
        program.show();
        if (state.range(1) == 0) program.state.statistics = StatisticsView::make();
        state.ResumeTiming();
        program.state.page = Page::Statistics;
        program.show();
    }
    state.counters["solves"] = static_cast<double>(page.solves().size());
}
BENCHMARK(BM_SwitchToStatistics)
    ->Args({8'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// From the text to the laid-out page: read, confirmation, the confirmed import, the page.
void BM_ImportWholePath(benchmark::State& state) {
    const std::string& text = export_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Program program(fresh_copy("whole.db"));
            state.ResumeTiming();
            auto exported = parse_cstimer_export(text).value();
            program.state.statistics.confirm_import(std::move(exported));
            program.show();
            std::optional<PendingConfirm>& confirm = StatisticsViewProbe{program.state.statistics}.confirm();
            auto& pending = std::get<confirm_action::Import>(confirm->action);
            program.state.timing->handle(timing_action::ImportCsTimer{std::move(pending.exported)}, std::nullopt);
            program.state.timing->wait_for_import();
            confirm.reset();
            program.show();
            if (program.state.timing->solves().size() != static_cast<std::size_t>(state.range(0)))
                state.SkipWithError("the import did not open its session");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportWholePath)->Arg(8'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarvolen
