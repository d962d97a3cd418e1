// The Timer page's side panel over sessions of 1,000 and 100,000 solves: one rebuild of the
// whole panel (chooser, switch, tiles and the solves list) in a laid-out Ui that holds it
// already, as every pass of the Timer page does; and the same rebuild followed by its layout.
// The solves list builds only the rows near its viewport, so both stay flat in the session size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/messages/app_bindings.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// A page on an empty store whose session's solves are filled in directly: the panel reads
// only `solves` and the kept statistics, and a store of 100,000 rows would take minutes to write.
TimingPage page_of(std::size_t solves) {
    const auto path = (std::filesystem::temp_directory_path() / "tarvolen-session-panel-bench.db").string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    TimingSources sources = TimingSources::system();
    sources.scramble = [] { return parse_moves("R U R' U'").value(); };
    sources.solver = nullptr;
    TimingPage page = std::move(TimingPage::open(path, std::move(sources)).value());
    TimingPageProbe{page}.solves().reserve(solves);
    for (std::size_t i = 0; i < solves; ++i) {
        StoredSolve solve;
        solve.id = static_cast<std::int64_t>(i + 1);
        solve.ended_at = static_cast<std::int64_t>(i);
        solve.time_ms = 9'000 + static_cast<std::uint32_t>((i * 7'919) % 6'000);
        solve.penalty = i % 40 == 0 ? Penalty::Dnf : i % 25 == 0 ? Penalty::PlusTwo : Penalty::None;
        TimingPageProbe{page}.solves().push_back(std::move(solve));
    }
    TimingPageProbe{page}.refresh_stats();
    // The newest solves are in view; the shown one among them.
    TimingPageProbe{page}.shown_solve() = page.solves()[page.solves().size() - 3].id;
    return page;
}

struct Panel {
    TimingPage page;
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;

    explicit Panel(std::size_t solves) : page(page_of(solves)) {
        rebuild();
        (void)ui.layout(360, 760);
        rebuild();
    }
    void rebuild() {
        ui.rebuild([&](vorla::Ui& u) {
            const vorla::WidgetId root = u.set_root(vorla::Style{});
            page.session_panel(u, root, bindings);
        });
        bindings.purge(ui);
    }
    void count(benchmark::State& state) const {
        state.counters["solves"] = static_cast<double>(page.solves().size());
        state.counters["rows"] = page.solves_rows() ? static_cast<double>(page.solves_rows()->rows.size()) : 0.0;
    }
};

void BM_SessionPanelRebuild(benchmark::State& state) {
    Panel panel(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) panel.rebuild();
    panel.count(state);
}
BENCHMARK(BM_SessionPanelRebuild)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SessionPanelRebuildAndLayout(benchmark::State& state) {
    Panel panel(static_cast<std::size_t>(state.range(0)));
    (void)panel.ui.layout(360, 760);
    for (auto _ : state) {
        panel.rebuild();
        (void)panel.ui.layout(360, 760);
    }
    panel.count(state);
}
BENCHMARK(BM_SessionPanelRebuildAndLayout)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
