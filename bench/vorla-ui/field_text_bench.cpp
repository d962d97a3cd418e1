// Field text on a 10 MB text: single-character inserts at random places, line lookups, and
// the memory that 100 snapshots of the edited text take (they share the rope's tree).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace {


std::string big_text() {
    std::mt19937 rng(1);
    std::string text;
    text.reserve(10u << 20);
    while (text.size() < (10u << 20)) {
        std::size_t line = 20 + rng() % 80;
        for (std::size_t i = 0; i < line; ++i)
            text += static_cast<char>('a' + rng() % 26);
        text += '\n';
    }
    return text;
}

const std::string& text_10mb() {
    static const std::string text = big_text();
    return text;
}

void BM_InsertAtRandomPlaces(benchmark::State& state) {
    vorla::FieldText field(text_10mb());
    field.make_rope();
    field.replace(0, 0, "x");  // drops the flat copy the plain string became
    std::mt19937_64 rng(2);
    std::size_t most_allocated = 0;
    for (auto _ : state) {
        std::uint64_t at = rng() % (field.len() + 1);
        std::size_t before = vorla::test::allocated_bytes();
        field.replace(at, at, "x");
        most_allocated =
            std::max(most_allocated, vorla::test::allocated_bytes() - before);
    }
    // The most any one insert allocated: a few chunks and a path of nodes, never the text.
    state.counters["max_step_bytes"] = static_cast<double>(most_allocated);
    state.counters["chunks"] = static_cast<double>(field.rope()->chunk_count());
    state.counters["height"] = field.rope()->height();
}
BENCHMARK(BM_InsertAtRandomPlaces)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_LineLookups(benchmark::State& state) {
    vorla::FieldText field(text_10mb());
    field.replace(0, 0, "x");
    std::uint64_t lines = field.rope()->len_lines();
    std::mt19937_64 rng(3);
    for (auto _ : state) {
        std::uint64_t line = field.line_of_byte(rng() % field.len());
        benchmark::DoNotOptimize(field.line_to_byte((line * 7 + 1) % lines));
    }
}
BENCHMARK(BM_LineLookups);

void BM_HundredSnapshots(benchmark::State& state) {
    vorla::FieldText field(text_10mb());
    field.replace(0, 0, "x");
    std::mt19937_64 rng(4);
    for (auto _ : state) {
        std::vector<vorla::FieldText> snapshots;
        snapshots.reserve(100);
        std::size_t before = vorla::test::allocated_bytes();
        for (int i = 0; i < 100; ++i) {
            snapshots.push_back(field.clone());
            std::uint64_t at = rng() % (field.len() + 1);
            field.replace(at, at, "y");  // each snapshot then differs from the live text
        }
        state.counters["bytes_per_snapshot"] =
            static_cast<double>(vorla::test::allocated_bytes() - before) / 100.0;
        state.counters["text_bytes"] = static_cast<double>(field.len());
    }
}
BENCHMARK(BM_HundredSnapshots)->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace

