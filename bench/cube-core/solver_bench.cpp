// The two-phase solver: table build time and size, and solve times and lengths over 1,000
// random states at the move limit of 21.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"
#include "cube-core/two_phase/search.hpp"
#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {
namespace {

template <typename T>
double megabytes(const std::vector<T>& v) {
    return static_cast<double>(v.size() * sizeof(T)) / (1024.0 * 1024.0);
}

double megabytes(const DistanceTable& t) {
    return static_cast<double>(t.bytes()) / (1024.0 * 1024.0);
}

void BM_TableBuild(benchmark::State& state) {
    double size = 0;
    for (auto _ : state) {
        const Tables t = Tables::build();
        benchmark::DoNotOptimize(t.pruning.edge_slice[1]);
        const MoveTables& m = t.moves;
        const SymmetryTables& s = t.symmetry;
        size = megabytes(m.twist) + megabytes(m.flip) + megabytes(m.slice) +
               megabytes(m.slice_perm) + megabytes(m.corner_comb) + megabytes(m.edge_comb) +
               megabytes(s.slice_conj) + megabytes(s.flip_conj) + megabytes(s.slice_perm_conj) +
               megabytes(s.corner_comb_conj) + megabytes(s.edge_comb_conj);
        for (const SymClasses* c : {&s.twist, &s.flip, &s.corner_perm, &s.edge_perm})
            size += megabytes(c->class_symmetry) + megabytes(c->stabilizer) + megabytes(c->moves) +
                    megabytes(c->representative);
        for (const DistanceTable* d : t.pruning.all())
            size += megabytes(*d);
        size += static_cast<double>(t.near.bytes()) / (1024.0 * 1024.0);
    }
    state.counters["table_MB"] = size;
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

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

// 1,000 random states per iteration; the counters give the spread of single solves.
void BM_SolveRandomStates(benchmark::State& state) {
    std::mt19937_64 rng(2024);
    const RandomSource random = [&rng] { return rng(); };
    std::vector<CubieCube> states;
    for (int i = 0; i < 1000; ++i)
        states.push_back(random_solvable_state(random));
    tables();
    std::vector<double> ms;
    double moves = 0;
    bool all_solved = true;
    for (auto _ : state) {
        ms.clear();
        moves = 0;
        for (const CubieCube& c : states) {
            const auto start = std::chrono::steady_clock::now();
            const auto solution = find_solution(c, max_solution_length);
            const auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (!solution) {
                all_solved = false;
                continue;
            }
            moves += static_cast<double>(solution->size());
            CubieCube check = c;
            check.apply_moves(*solution);
            all_solved = all_solved && check.is_solved() && solution->size() <= 21;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["mean_length"] = moves / static_cast<double>(states.size());
    if (!all_solved) state.SkipWithError("a state was not solved within 21 moves");
}
BENCHMARK(BM_SolveRandomStates)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarvolen::two_phase
