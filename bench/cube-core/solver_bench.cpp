// The two-phase solver: the cold start of a new process (its first solve and its peak
// memory), building and loading the tables, solve times and lengths over 1,000 random
// states at the move limit of 21, and over 1,000 states a few turns from solved.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cube-core/solve.hpp"
#include "cube-core/tests/random_cube.hpp"
#include "cube-core/two_phase/embedded_tables.hpp"
#include "cube-core/two_phase/random_state.hpp"
#include "cube-core/two_phase/search.hpp"
#include "cube-core/two_phase/steps.hpp"
#include "cube-core/two_phase/table_file.hpp"
#include "cube-core/two_phase/tables.hpp"

extern char** environ;

namespace tarvolen::two_phase {
namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median, the 99th percentile and the largest of `ms`, sorted in place.
void spread(benchmark::State& state, std::vector<double>& ms, const std::string& prefix = "") {
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters[prefix + "max_ms"] = ms.back();
}

struct Child {
    double wall_ms;   // from spawning to reaping
    double cpu_ms;    // the processor time it took, in user and kernel mode
    double solve_ms;  // what it measured from its main to its answer
    double peak_mb;   // its resident set at its largest
    bool ok;
};

double ms_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs the first-solve program as a new process with `argument` and waits for it.
Child run_first_solve(const std::string& argument) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(TARVOLEN_FIRST_SOLVE), const_cast<char*>(argument.c_str()),
                    nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TARVOLEN_FIRST_SOLVE, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = ms_since(start);
    char text[64] = {};
    const ssize_t got = read(out[0], text, sizeof text - 1);
    close(out[0]);
    double solve_ms = 0;
    long peak_kb = 0;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got > 0 &&
                    std::sscanf(text, "%lf %ld", &solve_ms, &peak_kb) == 2;
    return {wall, ms_of(usage.ru_utime) + ms_of(usage.ru_stime), solve_ms,
            static_cast<double>(peak_kb) / 1024.0, ok};
}

// A new process per run: its first solve of a random state, with the tables loaded from
// the embedded file, as the program's first scramble meets it. The same program solving
// nothing shows what starting any process costs on this machine.
void BM_ColdStart(benchmark::State& state) {
    std::vector<double> wall, cpu, solve, bare;
    double peak = 0, bare_peak = 0;
    int seed = 0;
    for (auto _ : state) {
        const Child child = run_first_solve(std::to_string(++seed));
        const Child nothing = run_first_solve("none");
        if (!child.ok || !nothing.ok) {
            state.SkipWithError("the first-solve process failed");
            return;
        }
        wall.push_back(child.wall_ms);
        cpu.push_back(child.cpu_ms);
        solve.push_back(child.solve_ms);
        bare.push_back(nothing.wall_ms);
        peak = std::max(peak, child.peak_mb);
        bare_peak = std::max(bare_peak, nothing.peak_mb);
    }
    spread(state, solve, "first_solve_");
    spread(state, wall, "process_");
    spread(state, cpu, "process_cpu_");
    spread(state, bare, "bare_process_");
    state.counters["peak_MB"] = peak;
    state.counters["bare_peak_MB"] = bare_peak;
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_TableBuild(benchmark::State& state) {
    for (auto _ : state) {
        const Tables t = Tables::build();
        benchmark::DoNotOptimize(t.pruning.edge_slice[1]);
    }
    state.counters["table_MB"] =
        static_cast<double>(embedded_table_file().size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

// Checking every part's hash and pointing the tables at the file.
void BM_TableLoad(benchmark::State& state) {
    for (auto _ : state) {
        const Tables t = load_tables(embedded_table_file());
        benchmark::DoNotOptimize(t.pruning.edge_slice[1]);
    }
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond);

void BM_MoveTables(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MoveTables::build());
}
BENCHMARK(BM_MoveTables)->Unit(benchmark::kMillisecond);

void BM_SymmetryTables(benchmark::State& state) {
    const MoveTables moves = MoveTables::build();
    for (auto _ : state)
        benchmark::DoNotOptimize(SymmetryTables::build(moves));
}
BENCHMARK(BM_SymmetryTables)->Unit(benchmark::kMillisecond);

void BM_NearStates(benchmark::State& state) {
    const MoveTables moves = MoveTables::build();
    const SymmetryTables symmetry = SymmetryTables::build(moves);
    const Steps steps = Steps::build(moves, symmetry);
    std::size_t count = 0;
    for (auto _ : state) {
        const NearStates n = NearStates::build(moves, symmetry, steps);
        count = n.size();
        benchmark::DoNotOptimize(n.may_be_within(0, 0));
    }
    state.counters["states"] = static_cast<double>(count);
}
BENCHMARK(BM_NearStates)->Unit(benchmark::kMillisecond);

// Solves each state once per iteration; the counters give the spread of single solves,
// the mean length and how many answers are longer than `longest_expected`.
void solve_all(benchmark::State& state, const std::vector<CubieCube>& states,
               std::size_t longest_expected) {
    tables();
    std::vector<double> ms;
    double moves = 0, longer = 0;
    bool all_solved = true;
    for (auto _ : state) {
        ms.clear();
        moves = longer = 0;
        for (const CubieCube& c : states) {
            const auto start = std::chrono::steady_clock::now();
            const auto solution = find_solution(c, max_solution_length);
            ms.push_back(ms_since(start));
            if (!solution) {
                all_solved = false;
                continue;
            }
            moves += static_cast<double>(solution->size());
            longer += solution->size() > longest_expected;
            CubieCube check = c;
            check.apply_moves(*solution);
            all_solved = all_solved && check.is_solved() &&
                         solution->size() <= static_cast<std::size_t>(max_solution_length);
        }
    }
    spread(state, ms);
    state.counters["mean_length"] = moves / static_cast<double>(states.size());
    state.counters["longer"] = longer;
    if (!all_solved) state.SkipWithError("a state was not solved within 21 moves");
}

// 1,000 random states.
void BM_SolveRandomStates(benchmark::State& state) {
    std::mt19937_64 rng(2024);
    const RandomSource random = [&rng] { return rng(); };
    std::vector<CubieCube> states;
    for (int i = 0; i < 1000; ++i)
        states.push_back(random_solvable_state(random));
    solve_all(state, states, max_solution_length);
}
BENCHMARK(BM_SolveRandomStates)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 states made by n random face turns that merging keeps (no face twice in a row);
// "longer" counts the answers of more than n turns.
void BM_SolveNearStates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937_64 rng(1106 + n);
    std::vector<CubieCube> states;
    for (int i = 0; i < 1000; ++i)
        states.push_back(CubieCube::from_moves(testing::random_turns(rng, n)));
    solve_all(state, states, static_cast<std::size_t>(n));
}
BENCHMARK(BM_SolveNearStates)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarvolen::two_phase
