// The Timer page over 20 sessions of 5,000 smart-cube solves and a current one of 10,000 or
// 100,000: refreshing the running clock on its label, saving a solve with its durable commit
// and the records it sets, then with the page's rebuild, changing a penalty, and opening the
// page (also over one session of keyboard solves alone, as start-up reads it); and the stop
// key of the first solve after the start in one session of 8,000 or 100,000, with the frame
// that shows it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/timing/timing_page.hpp"
#include "bench/app/solve_rows.hpp"
#include "storage/timed_moves_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

Move random_move(std::mt19937& rng) {
    return Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}};
}

Moves random_moves(std::mt19937& rng, int count) {
    Moves moves;
    for (int i = 0; i < count; ++i) moves.push_back(random_move(rng));
    return moves;
}

std::vector<TimedMove> timed_moves(std::mt19937& rng) {
    std::vector<TimedMove> moves;
    std::uint32_t ms = 0;
    for (int i = 0; i < 60; ++i) {
        moves.push_back(TimedMove{ms, random_move(rng)});
        ms += 80 + rng() % 200;
    }
    return moves;
}

// A fresh database with 20 sessions of 5,000 solves, then the current one (the highest id)
// of `current_size`, written in one transaction.
std::string filled_database(const char* name, std::int64_t current_size) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    std::vector<std::pair<std::int64_t, std::int64_t>> sessions;  // id, solves
    {
        Store store = Store::open(path).value();
        for (int i = 0; i < 20; ++i)
            sessions.emplace_back(store.create_session("other", 0).value(), 5'000);
        sessions.emplace_back(store.create_session("bench", 0).value(), current_size);
    }
    SolveRows rows(path, "smartcube", "GAN12 ui");
    std::mt19937 rng(3);
    for (const auto& [session, count] : sessions) {
        for (std::int64_t i = 0; i < count; ++i) {
            const auto moves = timed_moves(rng);
            const std::string scramble = format_moves(random_moves(rng, 20));
            const std::int64_t penalty = rng() % 50 == 0 ? -1 : 0;
            rows.add(session, i, scramble, moves.back().ms, penalty, encode_timed_moves(PackedTimedMoves(moves)));
        }
    }
    return path;
}

// One database per size of the current session, made once per run.
const std::string& database_of(std::int64_t current_size) {
    static std::map<std::int64_t, std::string> made;
    auto [at, added] = made.try_emplace(current_size);
    if (added)
        at->second = filled_database(
            ("tarvolen-bench-" + std::to_string(current_size) + ".db").c_str(), current_size);
    return at->second;
}

TimingPage open_page(const std::string& path) {
    TimingSources sources = TimingSources::system();
    sources.scramble = [] { return parse_moves("R U F2 D' L B2").value(); };
    return std::move(TimingPage::open(path, std::move(sources)).value());
}

void BM_UpdateClock(benchmark::State& state) {
    TimingPage page = open_page(database_of(10'000));
    vorla::Ui ui{vorla::Fonts()};
    vorla::Style look;
    look.font_size = 128;
    look.font_weight = 700;
    look.font_family = 1;
    TimingPageProbe{page}.clock() = ui.label(ui.set_root(vorla::Style{}), "0.00", look);
    vorla::Instant now = vorla::Instant{} + std::chrono::hours(1);
    page.on_space_down(now);
    page.on_space_up(now + std::chrono::seconds(1));
    for (auto _ : state) {
        now += std::chrono::milliseconds(16);
        ui.set_frame_instant(now);
        page.update_clock(ui);
    }
    state.counters["solves"] = static_cast<double>(page.solves().size());
}
BENCHMARK(BM_UpdateClock)->Unit(benchmark::kMicrosecond);

// Saving a solve with its durable commit and its records; the session grows by one solve an
// iteration.
void BM_SaveSolve(benchmark::State& state) {
    TimingPage page = open_page(database_of(state.range(0)));
    std::mt19937 rng(4);
    const auto moves = timed_moves(rng);
    const Solve solve{.scramble = page.scramble(), .moves = moves, .time_ms = moves.back().ms};
    for (auto _ : state) {
        TimingPageProbe{page}.save_solve(solve, SolveSource::SmartCube, std::string("GAN12 ui"));
        if (page.status()) {
            state.SkipWithError("the solve was not saved");
            break;
        }
    }
    state.counters["solves"] = static_cast<double>(page.solves().size());
}
BENCHMARK(BM_SaveSolve)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// What follows the stop key on the Timer page: the solve saved with its records, then the
// page built again and laid out at 1280 by 900, as the frame after the key does it.
void BM_SaveSolveAndRebuild(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    AppState app = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16});
    app.timing.emplace(open_page(database_of(state.range(0))));
    app.page = Page::Timer;
    ui.set_theme(app_theme());
    const auto show = [&] {
        ui.rebuild([&](vorla::Ui& u) { app.view(u); });
        benchmark::DoNotOptimize(ui.layout(1280, 900));
    };
    show();
    std::mt19937 rng(4);
    const auto moves = timed_moves(rng);
    const Solve solve{.scramble = app.timing->scramble(), .moves = moves, .time_ms = moves.back().ms};
    for (auto _ : state) {
        TimingPageProbe{*app.timing}.save_solve(solve, SolveSource::SmartCube, std::string("GAN12 ui"));
        show();
    }
    state.counters["solves"] = static_cast<double>(app.timing->solves().size());
}
BENCHMARK(BM_SaveSolveAndRebuild)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A penalty changed in the middle of the session, stored, and the statistics recomputed.
void BM_ChangePenalty(benchmark::State& state) {
    TimingPage page = open_page(database_of(state.range(0)));
    StoredSolve& middle = TimingPageProbe{page}.solves()[page.solves().size() / 2];
    for (auto _ : state) {
        middle.penalty = middle.penalty == Penalty::Dnf ? Penalty::None : Penalty::Dnf;
        if (!TimingPageProbe{page}.store().set_solve_penalty(middle.id, middle.penalty)) {
            state.SkipWithError("the penalty was not stored");
            break;
        }
        TimingPageProbe{page}.refresh_stats();
    }
}
BENCHMARK(BM_ChangePenalty)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Opening the page: every session read, the current one's statistics and the others' bests.
void BM_OpenPage(benchmark::State& state) {
    const std::string& path = database_of(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(open_page(path));
}
BENCHMARK(BM_OpenPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One session of `count` keyboard solves of 7 to 20 s, made once per run.
const std::string& one_session_database(std::int64_t count) {
    static std::map<std::int64_t, std::string> made;
    auto [at, added] = made.try_emplace(count);
    if (!added) return at->second;
    at->second =
        (std::filesystem::temp_directory_path() / ("tarvolen-bench-one-" + std::to_string(count) + ".db")).string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(at->second + suffix);
    Store store = Store::open(at->second).value();
    const std::int64_t session = store.create_session("Session 1", 0).value();
    SolveRows rows(at->second, "keyboard");
    std::mt19937 rng(3);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string scramble = format_moves(random_moves(rng, 20));
        const auto time_ms = static_cast<std::int64_t>(7000 + rng() % 13000);
        rows.add(session, i, scramble, time_ms, std::int64_t{rng() % 50 == 0 ? -1 : 0});
    }
    return at->second;
}

// Opening the page over one session of keyboard solves, as the program starts: what it reads
// of the session, at 0 and 100,000 solves.
void BM_OpenPageOneSession(benchmark::State& state) {
    const std::string& path = one_session_database(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(open_page(path));
}
BENCHMARK(BM_OpenPageOneSession)->Arg(0)->Arg(100'000)->Unit(benchmark::kMillisecond);

struct NoServices final : HookServices {
    std::uint64_t open_file_dialog(vorla::FileDialog) override { return 0; }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate&) override { return true; }
    void quit() override {}
};

vorla::InputEvent space(bool pressed) { return vorla::InputEvent::Key{vorla::Key::named(vorla::NamedKey::space), pressed, false}; }

// The first solve after the start in a session of 8,000 or 100,000 keyboard solves: the stop
// key through the input hook (the solve stored with its durable commit, its records, the next
// scramble), then the host's rebuild of the window and its layout at 1000 by 760, which is the
// frame that shows the new row and averages. The session's read and the start of the time
// are outside the figure; the session grows by one solve an iteration.
void BM_StopKeyAfterStart(benchmark::State& state) {
    const std::string& path = one_session_database(state.range(0));
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    ui.set_theme(app_theme());
    NoServices services;
    const auto frame = [&](AppState& app) {
        ui.rebuild([&](vorla::Ui& u) { app.view(u); });
        benchmark::DoNotOptimize(ui.layout(1000, 760));
    };
    vorla::Instant now = vorla::Instant{} + std::chrono::hours(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<AppState> app(initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16}));
        app->timing.emplace(TimingPage::open(path).value());
        app->page = Page::Timer;
        frame(*app);
        HookContext ctx{ui, services};
        const vorla::InputEvent down = space(true), up = space(false);
        app->on_input(ctx, std::span(&down, 1), now);
        app->on_input(ctx, std::span(&up, 1), now + std::chrono::milliseconds(400));
        now += std::chrono::seconds(2);
        ui.set_frame_instant(now);
        state.ResumeTiming();

        app->on_input(ctx, std::span(&down, 1), now);
        frame(*app);

        state.PauseTiming();
        if (app->timing->status()) state.SkipWithError("the solve was not saved");
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopKeyAfterStart)->Arg(8'000)->Arg(100'000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
