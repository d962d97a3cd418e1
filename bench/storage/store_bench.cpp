// Adding solves one at a time (each its own durable commit) and reading a session of 100,000
// smart-cube solves: as the first read of a fresh process, and again in a process that has
// read it before.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <sched.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/store.hpp"
#include "storage/timed_moves_text.hpp"

extern char** environ;

namespace tarvolen {
namespace {

constexpr std::int64_t session_size = 100000;
// Set in the environment of the fresh reading process: "{fd} {path} {session}".
constexpr const char* cold_reader_variable = "TARVOLEN_BENCH_COLD_READER";

std::string fresh_path(const char* name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

Move random_move(std::mt19937& rng) {
    return Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}};
}

NewSolve sample_solve(std::mt19937& rng, std::int64_t ended_at) {
    NewSolve s;
    for (int i = 0; i < 20; ++i) s.scramble.push_back(random_move(rng));
    std::uint32_t ms = 0;
    std::vector<TimedMove> moves;
    for (int i = 0; i < 60; ++i) {
        moves.push_back(TimedMove{ms, random_move(rng)});
        ms += 80 + rng() % 200;
    }
    s.moves = PackedTimedMoves(moves);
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

struct Filled {
    std::string path;
    std::int64_t session = 0;
};

// The file is filled once, inside one transaction, in a child process so that the
// generator's garbage never lands in a reader's heap.
const Filled& filled_session() {
    static const Filled filled = [] {
        Filled f{fresh_path("tarvolen-bench-read.db"), 0};
        f.session = Store::open(f.path).value().create_session("bench", 0).value();
        if (const pid_t filler = fork(); filler == 0) {
            std::mt19937 rng(2);
            auto db = sqlite::Connection::open(f.path, {5000}).value();
            (void)db.execute("BEGIN");
            auto insert = db.prepare(
                                "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, "
                                "source, device) VALUES (?1, ?2, ?3, ?4, 0, ?5, 'smartcube', 'GAN12 ui')")
                              .value();
            for (std::int64_t i = 0; i < session_size; ++i) {
                const NewSolve s = sample_solve(rng, i);
                (void)insert.bind(1, f.session);
                (void)insert.bind(2, i);
                (void)insert.bind(3, std::string_view(format_moves(s.scramble)));
                (void)insert.bind(4, std::int64_t{s.time_ms});
                (void)insert.bind(5, std::string_view(encode_timed_moves(s.moves)));
                (void)insert.step();
                (void)insert.reset();
            }
            (void)db.execute("COMMIT");
            // As the checkpoints of normal use would have done by now.
            (void)db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
            _exit(0);
        } else {
            waitpid(filler, nullptr, 0);
        }
        return f;
    }();
    return filled;
}

// What a fresh process reports of its first read.
struct ColdRead {
    double open_ms = 0;
    double read_ms = 0;
    double user_ms = 0;  // processor time of the read, in the program and in the kernel
    double system_ms = 0;
    double page_faults = 0;
    double rss_mb = 0;  // growth of the resident set: the memory of the read session
    std::int64_t solves = 0;
};

struct Usage {
    double user_ms, system_ms, page_faults;
};

Usage usage() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(u.ru_utime), ms(u.ru_stime), double(u.ru_minflt + u.ru_majflt)};
}

double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs in the fresh process before the benchmark library starts: one open, one read, the
// figures written to the pipe, and out.
const bool cold_reader_ran = [] {
    const char* job = std::getenv(cold_reader_variable);
    if (job == nullptr) return false;
    int fd = -1;
    char path[4096] = {};
    long long session = 0;
    if (std::sscanf(job, "%d %4095s %lld", &fd, path, &session) != 3) _exit(2);
    ColdRead figures;
    const double rss_before = resident_mb();
    auto start = std::chrono::steady_clock::now();
    auto store = Store::open(path);
    if (!store) _exit(3);
    figures.open_ms = ms_since(start);
    const Usage before = usage();
    start = std::chrono::steady_clock::now();
    auto solves = store->solves(session);
    figures.read_ms = ms_since(start);
    const Usage after = usage();
    if (!solves) _exit(4);
    figures.user_ms = after.user_ms - before.user_ms;
    figures.system_ms = after.system_ms - before.system_ms;
    figures.page_faults = after.page_faults - before.page_faults;
    figures.rss_mb = resident_mb() - rss_before;
    figures.solves = std::int64_t(solves->size());
    _exit(write(fd, &figures, sizeof figures) == sizeof figures ? 0 : 5);
}();

// The core this thread runs on, alone.
cpu_set_t this_core() {
    cpu_set_t core;
    CPU_ZERO(&core);
    CPU_SET(sched_getcpu(), &core);
    return core;
}

// Each iteration starts this program again as a fresh process on one core and takes the
// time of its first read.
void BM_ReadSessionCold(benchmark::State& state) {
    const Filled& f = filled_session();
    const cpu_set_t one_core = this_core();
    ColdRead last;
    for (auto _ : state) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const std::string job = std::to_string(pipe_fds[1]) + " " + f.path + " " + std::to_string(f.session);
        setenv(cold_reader_variable, job.c_str(), 1);
        char self[] = "/proc/self/exe";
        char* const argv[] = {self, nullptr};
        pid_t reader = 0;
        const int spawned = posix_spawn(&reader, self, nullptr, nullptr, argv, environ);
        unsetenv(cold_reader_variable);
        close(pipe_fds[1]);
        if (spawned != 0) {
            close(pipe_fds[0]);
            state.SkipWithError("no reader process");
            return;
        }
        sched_setaffinity(reader, sizeof one_core, &one_core);
        ColdRead figures;
        const bool read_all = read(pipe_fds[0], &figures, sizeof figures) == sizeof figures;
        close(pipe_fds[0]);
        waitpid(reader, nullptr, 0);
        if (!read_all || figures.solves != session_size) {
            state.SkipWithError("the reader failed");
            return;
        }
        state.SetIterationTime(figures.read_ms / 1000);
        last = figures;
    }
    state.counters["open_ms"] = last.open_ms;
    state.counters["user_ms"] = last.user_ms;
    state.counters["system_ms"] = last.system_ms;
    state.counters["page_faults"] = last.page_faults;
    state.counters["rss_MB"] = last.rss_mb;
    state.SetItemsProcessed(state.iterations() * session_size);
}
BENCHMARK(BM_ReadSessionCold)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same read in a process that has read the session once already, on one core.
void BM_ReadSessionWarm(benchmark::State& state) {
    const Filled& f = filled_session();
    const cpu_set_t one_core = this_core();
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    sched_setaffinity(0, sizeof one_core, &one_core);
    auto store = Store::open(f.path).value();
    (void)store.solves(f.session).value();
    for (auto _ : state) {
        auto solves = store.solves(f.session).value();
        benchmark::DoNotOptimize(solves.data());
        // Dropping the list is not part of the read.
        state.PauseTiming();
        solves = {};
        state.ResumeTiming();
    }
    sched_setaffinity(0, sizeof before, &before);
    state.SetItemsProcessed(state.iterations() * session_size);
}
BENCHMARK(BM_ReadSessionWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
