// The update hook of the app: a wake-up with nothing pending (every page's check, the link
// and update receivers, the settings comparison, what the page shows derived from the state)
// must stay under 20 µs and allocate nothing, on the Timer page and on the Trainer page with
// its keyboard-timer case set up; draining a burst of 1,000 smart-cube turns must stay under
// 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/connection/link_channels.hpp"
#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/main/app_state.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

struct NoServices final : HookServices {
    std::uint64_t open_file_dialog(vorla::FileDialog) override { return 0; }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate&) override { return true; }
    void quit() override {}
};

// The app on a Ui with its cube view, the database in a temporary folder and the link's
// channels held here.
struct BenchApp {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tarvolen-hooks-bench-" + std::to_string(::getpid()));
    vorla::Ui ui{vorla::Fonts()};
    AppState state = initial_app_state(SmartCubeClock::now(), vorla::Date{2024, 1, 1});
    NoServices services;
    EventSender events;
    CommandReceiver commands;

    BenchApp() {
        std::filesystem::create_directories(folder);
        const vorla::WidgetId root = ui.set_root(vorla::Style{});
        state.cube_view = ui.custom(root, vorla::Style{}, CubeView{CubeLook{}});
        state.confetti = ui.custom(root, vorla::Style{}, Confetti{});
        auto [event_tx, event_rx] = link_event_channel();
        auto [command_tx, command_rx] = link_command_channel();
        events = std::move(event_tx);
        commands = std::move(command_rx);
        state.link = LinkEnds{.end = {}, .events = std::move(event_rx), .commands = std::move(command_tx)};
        OpenedDatabase opened = open_database(folder);
        state.timing = std::move(opened.timing);
        state.trainer = std::move(opened.trainer);
        state.settings.emplace(folder / "settings.json", Settings{});
        state.updater.emplace(UpdateEndpoint{}, folder / "update", ContextHandle{});
        ui.set_frame_instant(vorla::Instant{} + 1000s);
    }
    ~BenchApp() { std::filesystem::remove_all(folder); }

    void update() {
        HookContext ctx{ui, services};
        state.update(ctx, {});
    }
};

void BM_UpdateWithNothingPending(benchmark::State& bench) {
    BenchApp app;
    app.state.open_page(app.ui, static_cast<Page>(bench.range(0)));
    app.update();  // the settings file is written once
    int allocations = 0;
    for (auto _ : bench) {
        vorla::test::start_counting_allocations();
        app.update();
        allocations += vorla::test::stop_counting_allocations();
    }
    bench.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateWithNothingPending)
    ->ArgName("page")
    ->Arg(static_cast<int>(Page::Timer))
    ->Arg(static_cast<int>(Page::Trainer))
    ->Unit(benchmark::kMicrosecond);

void BM_DrainThousandTurns(benchmark::State& bench) {
    BenchApp app;
    app.events.send(LinkStatus::connected("BenchCube"));
    app.events.send(CubeEvent{CubeEvent::StateReport{CubieCube::solved(), 0}});
    app.update();
    std::uint8_t serial = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        app.ui.custom_widget<CubeView>(app.state.cube_view)->show_state(app.state.cube_state);
        for (int i = 0; i < 1000; ++i) {
            CubeEvent::Turn turn;
            turn.face = Face{static_cast<std::uint8_t>(i % 6)};
            turn.direction = static_cast<std::uint8_t>(i % 2);
            turn.serial = ++serial;
            turn.cube_time = static_cast<std::uint32_t>(i * 50);
            app.events.send(CubeEvent{turn});
        }
        bench.ResumeTiming();
        app.update();
    }
}
BENCHMARK(BM_DrainThousandTurns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
