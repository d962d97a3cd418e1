// One typed character recorded as an undo step in a text input holding a 10 MB rope whose
// edit log is full (65,536 records): target under 50 µs and 16 KB allocated per keystroke.
// Typing one character at 100 carets of a multi-line input: target under 2 ms.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace {


std::string lines_of_text(std::size_t bytes) {
    std::mt19937 rng(1);
    std::string text;
    text.reserve(bytes + 128);
    while (text.size() < bytes) {
        const std::size_t line = 20 + rng() % 80;
        for (std::size_t i = 0; i < line; ++i) text += static_cast<char>('a' + rng() % 26);
        text += '\n';
    }
    return text;
}

struct EditedInput {
    vorla::Ui ui{vorla::Fonts()};
    vorla::WidgetId input;

    explicit EditedInput(std::string text) {
        const vorla::WidgetId root = ui.set_root(vorla::Style{});
        vorla::Style style;
        style.multiline = true;
        input = ui.add_widget(root, vorla::TextInputContent{vorla::FieldText(text)}, style);
        ui.set_focus(input);
    }
    vorla::FieldText& field() { return std::get<vorla::TextInputContent>(ui.node(input).content).text; }
};

void BM_RecordedKeystrokeInLargeRope(benchmark::State& state) {
    EditedInput edited(lines_of_text(10u << 20));
    vorla::FieldText& field = edited.field();
    field.make_rope();
    // The log keeps 64 steps and 65,536 records: 64 steps of 1,024 records fill it, and
    // before each keystroke one more such step (not timed) keeps it full.
    std::mt19937_64 rng(2);
    auto add_step = [&] {
        field.begin_group();
        for (int i = 0; i < 1024; ++i) {
            const std::uint64_t at = rng() % field.len();
            field.replace(at, at, "y");
        }
        field.end_group();
    };
    for (int i = 0; i < 64; ++i) add_step();
    edited.ui.set_carets(edited.input, std::vector<vorla::CaretEntry>{{vorla::Caret{{}, {}, 5u << 20, 0}, true}});

    std::size_t most = 0;
    std::size_t fullest = vorla::FieldText::max_records;  // the least the log held at a keystroke
    auto clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    for (auto _ : state) {
        state.PauseTiming();
        add_step();
        fullest = std::min(fullest, field.log().size());
        state.ResumeTiming();
        clock += std::chrono::milliseconds(100);  // each keystroke merges into the one before
        edited.ui.set_frame_instant(clock);
        const std::size_t before = vorla::test::allocated_bytes();
        edited.ui.handle_event(vorla::InputEvent::Text{"a"});
        most = std::max(most, vorla::test::allocated_bytes() - before);
        benchmark::DoNotOptimize(edited.ui.poll_wakeup());
    }
    state.counters["max_keystroke_bytes"] = static_cast<double>(most);
    state.counters["log_records"] = static_cast<double>(fullest);
    state.counters["undo_groups"] = static_cast<double>(edited.ui.history(edited.input)->undo.size());
}
BENCHMARK(BM_RecordedKeystrokeInLargeRope)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_TypingAtHundredCarets(benchmark::State& state) {
    EditedInput edited(lines_of_text(1u << 20));
    vorla::FieldText& field = edited.field();
    std::vector<vorla::CaretEntry> entries;
    for (std::uint64_t i = 0; i < 100; ++i)
        entries.push_back({vorla::Caret{{}, {}, field.line_start(i * 1000), 0}, i == 0});
    edited.ui.set_carets(edited.input, entries);
    auto clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    for (auto _ : state) {
        clock += std::chrono::milliseconds(100);
        edited.ui.set_frame_instant(clock);
        edited.ui.handle_event(vorla::InputEvent::Text{"a"});
        benchmark::DoNotOptimize(edited.ui.poll_wakeup());
    }
    state.counters["carets"] = static_cast<double>(edited.ui.carets().size() + 1);
}
BENCHMARK(BM_TypingAtHundredCarets)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

