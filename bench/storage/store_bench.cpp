// Adding solves one at a time (each its own durable commit) and reading a large session.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "storage/store.hpp"

namespace tarvolen {
namespace {

std::string fresh_path(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

NewSolve sample_solve(std::mt19937& rng, std::int64_t ended_at) {
    NewSolve s;
    for (int i = 0; i < 20; ++i) s.scramble.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
    std::uint32_t ms = 0;
    for (int i = 0; i < 60; ++i) {
        s.moves.push_back(TimedMove{ms, Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}}});
        ms += 80 + rng() % 200;
    }
    s.time_ms = ms;
    s.ended_at = ended_at;
    s.source = SolveSource::SmartCube;
    s.device = "GAN12 ui";
    return s;
}

void BM_AddSolve(benchmark::State& state) {
    auto store = Store::open(fresh_path("tarvolen-bench-add.db")).value();
    const auto session = store.create_session("bench", 0).value();
    std::mt19937 rng(1);
    const NewSolve solve = sample_solve(rng, 1);
    for (auto _ : state) benchmark::DoNotOptimize(store.add_solve(session, solve).value());
}
BENCHMARK(BM_AddSolve)->Unit(benchmark::kMicrosecond);

void BM_ReadSession(benchmark::State& state) {
    const std::string path = fresh_path("tarvolen-bench-read.db");
    const auto session = Store::open(path).value().create_session("bench", 0).value();
    std::mt19937 rng(2);
    const auto count = state.range(0);
    // Filled inside one transaction of a second connection so the set-up stays quick, in a
    // child process so that the generator's garbage does not stay in the reader's heap.
    if (const pid_t filler_pid = fork(); filler_pid == 0) {
        auto filler = sqlite::Connection::open(path, 5000).value();
        (void)filler.execute("BEGIN");
        auto insert = filler.prepare(
            "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
            "VALUES (?1, ?2, ?3, ?4, 0, ?5, 'smartcube')").value();
        for (std::int64_t i = 0; i < count; ++i) {
            const NewSolve s = sample_solve(rng, i);
            std::string moves;
            for (const auto& m : s.moves) moves += (moves.empty() ? "" : " ") + m.move.format() + "@" + std::to_string(m.ms);
            (void)insert.bind(1, session);
            (void)insert.bind(2, i);
            (void)insert.bind(3, std::string_view(format_moves(s.scramble)));
            (void)insert.bind(4, std::int64_t{s.time_ms});
            (void)insert.bind(5, std::string_view(moves));
            (void)insert.step();
            (void)insert.reset();
        }
        (void)filler.execute("COMMIT");
        // As the automatic checkpoints of normal use would have done by now.
        (void)filler.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        _exit(0);
    } else {
        waitpid(filler_pid, nullptr, 0);
    }
    auto store = Store::open(path).value();
    for (auto _ : state) {
        auto solves = store.solves(session).value();
        benchmark::DoNotOptimize(solves.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadSession)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
