// The open of a sound store of 0, 100,000 and 620,000 keyboard solves, as the app's start
// makes it on the UI thread (target: no slower for the check of its pages), and with its close
// at once (target: no wait for the check); that check,
// SQLite's quick_check over the whole file, on a connection of its own; and the first reads
// after an open, of every session as the frame after the app's first makes them, in one
// session or ten.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "storage/store.hpp"

namespace tarvolen {
namespace {

// A closed store of `count` solves in `sessions` sessions of equal size, each solve with a
// 20-move scramble and no moves (as typed or imported), made once per run.
const std::string& database(std::int64_t count, std::int64_t sessions) {
    static std::map<std::pair<std::int64_t, std::int64_t>, std::string> made;
    auto [at, added] = made.try_emplace({count, sessions});
    if (!added) return at->second;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tarvolen-open-bench-" + std::to_string(count) + "-" + std::to_string(sessions) + ".db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    at->second = path.string();
    {
        Store store = Store::open(at->second).value();
        for (std::int64_t s = 0; s < sessions; ++s) store.create_session("Session " + std::to_string(s + 1), s).value();
    }
    auto db = sqlite::Connection::open(at->second, {5000}).value();
    (void)db.execute("BEGIN");
    auto insert = db.prepare(
                        "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
                        "VALUES (?1, ?2, ?3, ?4, 0, '', 'keyboard')")
                      .value();
    std::mt19937 rng(7);
    for (std::int64_t i = 0; i < count; ++i) {
        Moves scramble;
        for (int m = 0; m < 20; ++m) scramble.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
        const std::string text = format_moves(scramble);
        (void)insert.bind(1, i % sessions + 1);
        (void)insert.bind(2, i);
        (void)insert.bind(3, std::string_view(text));
        (void)insert.bind(4, static_cast<std::int64_t>(7000 + rng() % 13000));
        (void)insert.step();
        (void)insert.reset();
    }
    (void)db.execute("COMMIT");
    return at->second;
}

void BM_OpenStore(benchmark::State& state) {
    const std::string& path = database(state.range(0), 1);
    std::optional<Store> store;
    for (auto _ : state) {
        store = Store::open(path).value();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore)->Arg(0)->Arg(100'000)->Arg(620'000)->Unit(benchmark::kMicrosecond);

// An open and a close at once, as when the program quits while the check still runs: the
// close stops the check rather than waiting for its end.
void BM_OpenAndCloseStore(benchmark::State& state) {
    const std::string& path = database(state.range(0), 1);
    for (auto _ : state) benchmark::DoNotOptimize(Store::open(path).value());
}
BENCHMARK(BM_OpenAndCloseStore)->Arg(100'000)->Arg(620'000)->Unit(benchmark::kMicrosecond);

void BM_QuickCheck(benchmark::State& state) {
    const std::string& path = database(state.range(0), 1);
    auto db = sqlite::Connection::open(path, {5000}).value();
    for (auto _ : state) {
        auto check = db.prepare("PRAGMA quick_check").value();
        if (!check.step() || check.text(0).value_or("") != "ok") state.SkipWithError("the file is not sound");
    }
}
BENCHMARK(BM_QuickCheck)->Arg(100'000)->Arg(620'000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ReadEverySessionAfterTheOpen(benchmark::State& state) {
    const std::string& path = database(state.range(0), state.range(1));
    std::optional<Store> store;
    for (auto _ : state) {
        state.PauseTiming();
        store = Store::open(path).value();
        state.ResumeTiming();
        std::size_t read = 0;
        for (std::int64_t session = 1; session <= state.range(1); ++session) read += store->solves(session).value().size();
        if (read != static_cast<std::size_t>(state.range(0))) state.SkipWithError("solves are missing");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadEverySessionAfterTheOpen)
    ->Args({100'000, 1})
    ->Args({100'000, 10})
    ->Args({620'000, 1})
    ->Args({620'000, 10})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
