// The Timer page's side panel over a session of 1,000 solves: one rebuild of the whole panel
// (chooser, switch, tiles and every row of the solves list) in a Ui that holds it already, as
// every pass of the Timer page does; and the same rebuild followed by its layout.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/main/app_bindings.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

TimingPage page_of(std::size_t solves) {
    const auto path = (std::filesystem::temp_directory_path() / "tarvolen-session-panel-bench.db").string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    {
        Store store = Store::open(path).value();
        const std::int64_t session = store.create_session("bench", 0).value();
        for (std::size_t i = 0; i < solves; ++i) {
            NewSolve solve;
            solve.ended_at = static_cast<std::int64_t>(i);
            solve.time_ms = 9'000 + static_cast<std::uint32_t>((i * 7'919) % 6'000);
            solve.penalty = i % 40 == 0 ? Penalty::Dnf : i % 25 == 0 ? Penalty::PlusTwo : Penalty::None;
            (void)store.add_solve(session, solve);
        }
    }
    TimingSources sources = TimingSources::system();
    sources.scramble = [] { return parse_moves("R U R' U'").value(); };
    sources.solver = nullptr;
    TimingPage page = std::move(TimingPage::open(path, std::move(sources)).value());
    page.shown_solve = page.solves[page.solves.size() / 2].id;
    return page;
}

struct Panel {
    TimingPage page = page_of(1'000);
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;

    void rebuild() {
        ui.rebuild([&](vorla::Ui& u) {
            const vorla::WidgetId root = u.set_root(vorla::Style{});
            page.session_panel(u, root, bindings);
        });
        bindings.purge(ui);
    }
};

void BM_SessionPanelRebuild(benchmark::State& state) {
    Panel panel;
    panel.rebuild();
    for (auto _ : state) panel.rebuild();
    state.counters["rows"] = static_cast<double>(panel.page.solves.size());
}
BENCHMARK(BM_SessionPanelRebuild)->Unit(benchmark::kMillisecond);

void BM_SessionPanelRebuildAndLayout(benchmark::State& state) {
    Panel panel;
    panel.rebuild();
    (void)panel.ui.layout(360, 760);
    for (auto _ : state) {
        panel.rebuild();
        (void)panel.ui.layout(360, 760);
    }
}
BENCHMARK(BM_SessionPanelRebuildAndLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
