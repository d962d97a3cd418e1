// The table model on 100,000 rows of 6 cells: VecModel::with_ids, set_sort on a number
// column and on a natural-order text column, and display_index_of.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/widgets/vec_model.hpp"

namespace {

constexpr std::size_t row_count = 100'000;

// Cells: a decimal, a name with a number in it, a word, a count, a date-like text and a
// blank or a note, with ids scattered over the 63-bit range.
std::vector<vorla::ModelRow> table_rows() {
    std::mt19937_64 rng(7);
    static constexpr const char* words[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "foxtrot"};
    std::vector<vorla::ModelRow> rows;
    rows.reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i) {
        // The shift clears the top bit and leaves 63 random ones; the mask then clears the
        // GROUP_ID bits, so no row carries an id marked as a group.
        const std::uint64_t id = (rng() >> 1) & ~vorla::GROUP_ID;
        rows.push_back(vorla::ModelRow{
            id,
            {std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100),
             std::string(words[rng() % 6]) + " item " + std::to_string(rng() % 5000),
             words[rng() % 6], std::to_string(rng() % 1000),
             "2024-" + std::to_string(1 + rng() % 12) + "-" + std::to_string(1 + rng() % 28),
             rng() % 3 == 0 ? std::string() : std::string("note ") + words[rng() % 6]}});
    }
    return rows;
}

// The rows are made once, at the first call, and shared by the benchmarks. Callers make that call
// with the clock stopped or before their loop, so making the rows is not timed.
const std::vector<vorla::ModelRow>& rows_100k() {
    static const std::vector<vorla::ModelRow> rows = table_rows();
    return rows;
}

void BM_WithIds(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<vorla::ModelRow> rows = rows_100k();
        state.ResumeTiming();
        vorla::VecModel model = vorla::VecModel::with_ids(std::move(rows));
        benchmark::DoNotOptimize(model.display_count());
        // Moving the model into a block of its own destroys its 100,000 rows while the clock is
        // stopped; otherwise they would be freed at the end of the iteration, inside the measured
        // time.
        state.PauseTiming();
        { const vorla::VecModel gone = std::move(model); }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WithIds)->Unit(benchmark::kMillisecond);

void sort_by(benchmark::State& state, std::size_t column) {
    vorla::VecModel model = vorla::VecModel::with_ids(rows_100k());
    bool ascending = true;
    for (auto _ : state) {
        model.set_sort(column, ascending);
        // Turning the direction round each time means that no call asks for the sort already in
        // force.
        ascending = !ascending;
        benchmark::DoNotOptimize(model.id_at(0));
    }
}

void BM_SortNumberColumn(benchmark::State& state) { sort_by(state, 0); }
BENCHMARK(BM_SortNumberColumn)->Unit(benchmark::kMillisecond);

void BM_SortTextColumn(benchmark::State& state) { sort_by(state, 1); }
BENCHMARK(BM_SortTextColumn)->Unit(benchmark::kMillisecond);

void BM_DisplayIndexOf(benchmark::State& state) {
    vorla::VecModel model = vorla::VecModel::with_ids(rows_100k());
    // Sorted by name, the display order differs from the order the rows were given in, so a row's
    // place in the source does not answer the lookup.
    model.set_sort(1, true);
    std::vector<std::uint64_t> ids;
    std::mt19937 rng(3);
    // The ids come from existing rows, so every lookup has a match, and drawing them beforehand
    // keeps the generator out of the measured time. An id may occur more than once.
    for (int i = 0; i < 4096; ++i) ids.push_back(rows_100k()[rng() % row_count].id);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.display_index_of(ids[next]));
        // Wraps without a division, which works because 4096 is a power of two: after 4095 comes
        // 4096 & 4095 = 0. The mask has to change with the number of ids.
        next = (next + 1) & 4095;
    }
}
BENCHMARK(BM_DisplayIndexOf)->Unit(benchmark::kNanosecond);

}  // namespace
