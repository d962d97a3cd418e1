// The Timer page with 10,000 smart-cube solves in its session: refreshing the running clock
// on its label, and saving a solve with its durable commit and the records it sets.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "app/timing/timing_page.hpp"
#include "storage/sqlite.hpp"
#include "storage/timed_moves_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

constexpr std::int64_t session_size = 10'000;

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

// A fresh database whose only session holds the solves, written in one transaction.
std::string filled_database(const char* name) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    const std::int64_t session = Store::open(path).value().create_session("bench", 0).value();
    auto db = sqlite::Connection::open(path, {5000}).value();
    (void)db.execute("BEGIN");
    auto insert = db.prepare(
                        "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, "
                        "source, device) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'smartcube', 'GAN12 ui')")
                      .value();
    std::mt19937 rng(3);
    for (std::int64_t i = 0; i < session_size; ++i) {
        const auto moves = timed_moves(rng);
        (void)insert.bind(1, session);
        (void)insert.bind(2, i);
        (void)insert.bind(3, std::string_view(format_moves(random_moves(rng, 20))));
        (void)insert.bind(4, std::int64_t{moves.back().ms});
        (void)insert.bind(5, std::int64_t{rng() % 50 == 0 ? -1 : 0});
        (void)insert.bind(6, std::string_view(encode_timed_moves(PackedTimedMoves(moves))));
        (void)insert.step();
        (void)insert.reset();
    }
    (void)db.execute("COMMIT");
    return path;
}

TimingPage open_page(const std::string& path) {
    TimingSources sources = TimingSources::system();
    sources.scramble = [] { return parse_moves("R U F2 D' L B2").value(); };
    return std::move(TimingPage::open(path, std::move(sources)).value());
}

void BM_UpdateClock(benchmark::State& state) {
    TimingPage page = open_page(filled_database("tarvolen-bench-clock.db"));
    vorla::Ui ui{vorla::Fonts()};
    vorla::Style look;
    look.font_size = 128;
    look.font_weight = 700;
    look.font_family = 1;
    page.clock = ui.label(ui.set_root(vorla::Style{}), "0.00", look);
    vorla::Instant now = vorla::Instant{} + std::chrono::hours(1);
    page.on_space_down(now);
    page.on_space_up(now + std::chrono::seconds(1));
    for (auto _ : state) {
        now += std::chrono::milliseconds(16);
        ui.set_frame_instant(now);
        page.update_clock(ui);
    }
    state.counters["solves"] = static_cast<double>(page.solves.size());
}
BENCHMARK(BM_UpdateClock)->Unit(benchmark::kMicrosecond);

// Each saved solve is taken out again between iterations, and the page's revision and kept
// session bests put back, so every save meets the same 10,000 as a page in use would (the
// first save after opening finds the bests itself; here they are found before the loop).
void BM_SaveSolve(benchmark::State& state) {
    TimingPage page = open_page(filled_database("tarvolen-bench-save.db"));
    std::mt19937 rng(4);
    const auto moves = timed_moves(rng);
    const Solve solve{.scramble = page.scramble, .moves = moves, .time_ms = moves.back().ms};
    const auto take_back = [&page] {
        (void)page.store.delete_solve(page.solves.back().id);
        page.solves.pop_back();
    };
    std::vector<SolveTime> times;
    for (const StoredSolve& row : page.solves) times.push_back(effective_time(row));
    page.session_bests = SessionBests{page.revision, window_bests(times)};
    const std::uint64_t revision = page.revision;
    const std::optional<SessionBests> bests = page.session_bests;
    for (auto _ : state) {
        page.save_solve(solve, SolveSource::SmartCube, std::string("GAN12 ui"));
        state.PauseTiming();
        if (page.status || page.solves.size() != session_size + 1) {
            state.SkipWithError("the solve was not saved");
            break;
        }
        take_back();
        page.revision = revision;
        page.session_bests = bests;
        state.ResumeTiming();
    }
    state.counters["solves"] = static_cast<double>(page.solves.size());
}
BENCHMARK(BM_SaveSolve)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvolen
