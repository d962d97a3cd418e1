#include <benchmark/benchmark.h>

#include <chrono>

#include "vorla-ui/ui/history.hpp"

namespace {

using namespace vorla;

constexpr std::uint64_t carets = 100;

CaretSnapshot at(std::uint64_t head) { return CaretSnapshot{std::nullopt, {}, head}; }

// Two groups of `kind` 0.2 s apart whose carets continue each other; `edit` gives caret i's
// edit in the first group (false) or the second (true).
template <class Edit>
void time_merge(benchmark::State& state, EditKind kind, Edit edit) {
    EditGroup previous;
    EditGroup next;
    previous.kind = next.kind = kind;
    next.time = previous.time + std::chrono::milliseconds(200);
    for (std::uint64_t i = 0; i < carets; ++i) {
        previous.edits.push_back(edit(i, false));
        next.edits.push_back(edit(i, true));
    }
    previous.after = next.before = at(1);
    for (auto _ : state) {
        state.PauseTiming();
        EditGroup last = previous;
        EditGroup recorded = next;
        state.ResumeTiming();
        if (!last.try_merge(recorded)) state.SkipWithError("the groups did not merge");
    }
}

// Typing at 100 carets ten bytes apart, then the next keystroke at each one's end.
void BM_TryMergeTyping(benchmark::State& state) {
    time_merge(state, EditKind::Typing, [](std::uint64_t i, bool second) {
        return second ? TextReplacement{"", "b", 10 * i + i + 1} : TextReplacement{"", "a", 10 * i};
    });
}
BENCHMARK(BM_TryMergeTyping)->Unit(benchmark::kMicrosecond);

// Backspace at 100 carets: each new removal lies just in front of the one before.
void BM_TryMergeBackspace(benchmark::State& state) {
    time_merge(state, EditKind::Deletion, [](std::uint64_t i, bool second) {
        return second ? TextReplacement{"e", "", 10 * i + 4 - i} : TextReplacement{"f", "", 10 * i + 5};
    });
}
BENCHMARK(BM_TryMergeBackspace)->Unit(benchmark::kMicrosecond);

}  // namespace
