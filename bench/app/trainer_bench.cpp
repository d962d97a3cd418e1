// The Trainer page's main area: refreshing the running clock of a built drill run view, and
// a rebuild of the OLL recognition quiz with its 57 answer tiles (1,197 stickers).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/messages/app_bindings.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// A page over a database that starts empty. The -journal, -wal and -shm files go with the main
// one, because SQLite could otherwise apply what an earlier run left in them to the new file.
TrainerPage fresh_page(const char* name) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    TrainerSources sources = TrainerSources::system();
    sources.seed = 11;
    return std::move(TrainerPage::open(path, sources).value());
}

// Times only update_clock on a view built once before the loop, with the frame instant moved on 16
// ms an iteration. The press and the release a second later start the clock.
void BM_UpdateClockOfDrillView(benchmark::State& state) {
    TrainerPage page = fresh_page("tarvolen-bench-trainer-clock.db");
    TrainerPageProbe{page}.change_set(CaseKind::Oll, std::nullopt);
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    AppBindings bindings;
    int builds = 0;
    const auto view = [&](vorla::Ui& u) {
        ++builds;
        page.drill_view(u, u.set_root(vorla::Style{}), bindings, false);
    };
    ui.rebuild(view);
    vorla::Instant now = vorla::Instant{} + std::chrono::hours(1);
    page.on_space_down(now);
    page.on_space_up(now + std::chrono::seconds(1));
    // Counted once the clock has been started, so that a widget added or removed in the loop shows
    // as a difference below.
    const std::uint32_t widgets = ui.live_widgets();
    for (auto _ : state) {
        now += std::chrono::milliseconds(16);
        ui.set_frame_instant(now);
        page.update_clock(ui);
    }
    if (!page.clock_runs() || ui.live_widgets() != widgets)
        state.SkipWithError("the clock did not run in place");
    // The build before the loop is taken off, so a run that never calls the view again reports 0.
    state.counters["rebuilds"] = builds - 1;
}
BENCHMARK(BM_UpdateClockOfDrillView)->Unit(benchmark::kMicrosecond);

void BM_RebuildOllQuiz(benchmark::State& state) {
    TrainerPage page = fresh_page("tarvolen-bench-trainer-quiz.db");
    TrainerPageProbe{page}.change_set(CaseKind::Oll, std::nullopt);
    TrainerPageProbe{page}.recognize() = true;
    // The flag above is written straight into the page, so the attempt is restarted after it and
    // before the first build.
    page.restart_attempt(std::nullopt);
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    AppBindings bindings;
    const auto view = [&](vorla::Ui& u) {
        page.recognition_view(u, u.set_root(vorla::Style{}), bindings);
    };
    // Built once untimed, so that each timed rebuild replaces a tree of the same view.
    ui.rebuild(view);
    for (auto _ : state)
        ui.rebuild(view);
    state.counters["widgets"] = ui.live_widgets();
}
BENCHMARK(BM_RebuildOllQuiz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
