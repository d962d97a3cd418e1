#include <benchmark/benchmark.h>

#include <chrono>

#include "vorla-ui/ui/history.hpp"

namespace {

using namespace vorla;

constexpr std::uint64_t carets = 100;

CaretSnapshot at(std::uint64_t head) { return CaretSnapshot{std::nullopt, {}, head}; }

// A typing group at 100 carets ten bytes apart, and the next keystroke at each one's end.
void BM_TryMergeTyping(benchmark::State& state) {
    EditGroup previous;
    EditGroup next;
    previous.kind = next.kind = EditKind::Typing;
    next.time = previous.time + std::chrono::milliseconds(200);
    for (std::uint64_t i = 0; i < carets; ++i) {
        previous.edits.push_back(TextReplacement{"", "a", 10 * i});
        next.edits.push_back(TextReplacement{"", "b", 10 * i + i + 1});
    }
    previous.before = at(0);
    previous.after = next.before = at(1);
    next.after = at(2);
    for (auto _ : state) {
        state.PauseTiming();
        EditGroup last = previous;
        EditGroup recorded = next;
        state.ResumeTiming();
        benchmark::DoNotOptimize(last.try_merge(recorded));
    }
}
BENCHMARK(BM_TryMergeTyping)->Unit(benchmark::kMicrosecond);

// A Backspace run at 100 carets: each new removal lies in front of the run so far.
void BM_TryMergeBackspace(benchmark::State& state) {
    EditGroup previous;
    EditGroup next;
    previous.kind = next.kind = EditKind::Deletion;
    next.time = previous.time + std::chrono::milliseconds(200);
    for (std::uint64_t i = 0; i < carets; ++i) {
        previous.edits.push_back(TextReplacement{"f", "", 10 * i + 5});
        next.edits.push_back(TextReplacement{"e", "", 10 * i + 4 - i});
    }
    previous.before = at(6);
    previous.after = next.before = at(5);
    next.after = at(4);
    for (auto _ : state) {
        state.PauseTiming();
        EditGroup last = previous;
        EditGroup recorded = next;
        state.ResumeTiming();
        benchmark::DoNotOptimize(last.try_merge(recorded));
    }
}
BENCHMARK(BM_TryMergeBackspace)->Unit(benchmark::kMicrosecond);

}  // namespace
