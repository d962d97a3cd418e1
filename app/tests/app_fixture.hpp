/*
 * Gives the app's tests one state to drive from outside. A test sends link events or passes UI and
 * input events, runs update or input, then looks at the state, the context's flags, the commands
 * on the link and what the services recorded. Tests that need solves call open_database first,
 * since add_solve works on the Timer page it opens. The free functions at the end build the
 * events.
 */
#pragma once
// The app state on a headless Ui with its cube view and confetti built, the link's two
// channels held by the test in place of the Bluetooth thread, fake host services and a
// frame instant the test sets. `open_database` adds the Timer and Trainer pages over a
// temporary database.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/connection/link_channels.hpp"
#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/main/app_state.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "session/tests/fake_solver.hpp"
#include "storage/tests/temp_db.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen::testing {

using namespace std::chrono_literals;

// Records what the app asks of its host and answers at once. File dialogs get the request numbers
// 7, 8 and so on, so a test can tell which answer belongs to which dialog.
struct FakeServices final : HookServices {
    std::vector<vorla::FileDialog> dialogs;
    std::uint64_t next_request = 7;
    std::optional<vorla::ImageError> image_error;
    int image_updates = 0;
    int quits = 0;
    std::function<void()> on_quit;  // sees the state at the moment the app is asked to end

    std::uint64_t open_file_dialog(vorla::FileDialog dialog) override {
        dialogs.push_back(std::move(dialog));
        return next_request++;
    }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate&) override {
        ++image_updates;
        // The call is counted before it fails, so a test can also see how often a failing update
        // was tried.
        if (image_error) return std::unexpected(*image_error);
        return true;
    }
    void quit() override {
        ++quits;
        if (on_quit) on_quit();
    }
};

// Members are built in the order they are declared, and the context needs the Ui and the services
// before it. The constructor body then adds what needs a running Ui: the root and the two custom
// widgets.
struct AppFixture : ::testing::Test {
    const vorla::Instant t0 = vorla::Instant{} + 1000s;
    vorla::Ui ui{vorla::Fonts()};
    AppState state = initial_app_state(SmartCubeClock::time_point{} + 900s, vorla::Date{2024, 3, 9});
    FakeServices services;
    HookContext ctx{ui, services};
    vorla::WidgetId root;
    EventSender link_events;
    CommandReceiver link_commands;
    std::optional<TempDb> db;
    FakeSolver solver{"Error 1: not expected"};
    int scrambles_made = 0;

    AppFixture() {
        ui.set_frame_instant(t0);
        root = ui.set_root(vorla::Style{});
        state.cube_view = ui.custom(root, vorla::Style{}, CubeView{CubeLook{}});
        state.confetti = ui.custom(root, vorla::Style{}, Confetti{});
        // Each channel has two ends. The test keeps the sender of events and the receiver of
        // commands, and the state gets the opposite ones, so the test plays the part of the cube.
        auto [event_tx, event_rx] = link_event_channel();
        auto [command_tx, command_rx] = link_command_channel();
        link_events = std::move(event_tx);
        link_commands = std::move(command_rx);
        state.link = LinkEnds{.end = {}, .events = std::move(event_rx), .commands = std::move(command_tx)};
    }

    // The result is used without a check, so the widget id in the state must still name a live
    // cube view.
    CubeView& view() { return *ui.custom_widget<CubeView>(state.cube_view); }
    Confetti& confetti() { return *ui.custom_widget<Confetti>(state.confetti); }

    // The Timer and Trainer pages over a new database; scrambles "R U", "F D", ... in turn.
    void open_database() {
        db.emplace();
        static constexpr std::string_view series[] = {"R U", "F D", "L B", "R2 U'"};
        // The clock stands still at a fixed instant, so dates taken from it are the same on every
        // run.
        TimingSources sources{[] { return std::chrono::system_clock::time_point{} + 1'700'000'000s; },
                              [this] { return parse_moves(series[scrambles_made++ % 4]).value(); },
                              &solver, [] { return vorla::Instant{} + 1000s; }};
        auto timing = TimingPage::open(db->path(), std::move(sources));
        // A failed assertion leaves only this function, not the test that called it, and the state
        // then has no pages.
        ASSERT_TRUE(timing.has_value()) << timing.error().format();
        // Both pages open the same database file.
        auto trainer = TrainerPage::open(
            db->path(), TrainerSources{[] { return std::chrono::system_clock::time_point{} + 1'700'000'000s; },
                                       nullptr, 7});
        ASSERT_TRUE(trainer.has_value()) << trainer.error().format();
        state.take_pages(std::move(*timing), std::move(*trainer));
    }

    // A solve straight into the current session, then the page reads the session again.
    std::int64_t add_solve(std::string_view scramble, std::vector<TimedMove> moves, std::uint32_t ms = 5000) {
        // Needs open_database first. A scramble that does not parse, or a solve that the store
        // refuses, ends the test through value().
        NewSolve solve;
        solve.scramble = parse_moves(scramble).value();
        solve.moves = PackedTimedMoves(moves);
        solve.time_ms = ms;
        // Counts up with the session's solves, 1 for the first and 2 for the second, so each solve
        // ends later than the one before.
        solve.ended_at = 1 + static_cast<std::int64_t>(state.timing->solves().size());
        solve.source = moves.empty() ? SolveSource::Keyboard : SolveSource::SmartCube;
        // Goes to the store behind the page's back, which is why the session has to be selected
        // again below.
        const std::int64_t id = TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve).value();
        EXPECT_TRUE(state.timing->select_session(state.timing->current_index()).has_value());
        return id;
    }

    void send(LinkEvent event) { ASSERT_TRUE(link_events.send(std::move(event))); }
    void connect() { send(LinkStatus::connected("TestCube")); }

    void update(std::span<const vorla::UiEvent> events = {}) {
        // Both flags start out false, so afterwards they tell what this one update asked for and
        // nothing from earlier ones.
        ctx.rebuild = ctx.animate = false;
        state.update(ctx, events);
    }
    // Without an instant of its own, the input arrives at the Ui's current time.
    void input(std::vector<vorla::InputEvent> events) { input(std::move(events), ui.now()); }
    void input(std::vector<vorla::InputEvent> events, vorla::Instant at) {
        ctx.rebuild = ctx.animate = false;
        state.on_input(ctx, events, at);
    }
};

// What `run` writes to standard error.
inline std::string captured(auto&& run) {
    ::testing::internal::CaptureStderr();
    // Only one capture of standard error can be open at a time, so `run` must not start another.
    run();
    return ::testing::internal::GetCapturedStderr();
}

// The serial is the caller's to choose, so a test can also send turns with gaps or repeats in
// their numbers.
inline CubeEvent turn(Face face, std::uint8_t direction, std::uint8_t serial) {
    CubeEvent::Turn t;
    t.face = face;
    t.direction = direction;
    t.serial = serial;
    return CubeEvent{t};
}

inline CubeEvent report(const CubieCube& cube, std::uint8_t serial) {
    return CubeEvent{CubeEvent::StateReport{cube, serial}};
}

inline vorla::InputEvent key(vorla::NamedKey code, bool pressed = true, bool repeat = false) {
    return vorla::InputEvent::Key{vorla::Key::named(code), pressed, repeat};
}

// Gives only the key event; typed text is an event of its own, made by `text` below.
inline vorla::InputEvent character(char32_t c, bool pressed = true) {
    return vorla::InputEvent::Key{vorla::Key::character(c), pressed, false};
}

inline vorla::InputEvent text(std::string typed) { return vorla::InputEvent::Text{std::move(typed)}; }

}  // namespace tarvolen::testing
