// The frame's questions and its painter: Ui::wants_frame plus Ui::next_wakeup on an idle Ui
// of 10,000 widgets (they must allocate nothing), and Ui::paint_frame over 10,000 widgets of
// which 90 % lie below the window, with the widgets painted per frame counted.

#include <benchmark/benchmark.h>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using vorla::bench::sized;

constexpr float kWidth = 800.0f;
constexpr float kHeight = 600.0f;

// 10 columns of 1,000 rows of 6 pixels: each column reaches 6,000 pixels down, so 100 rows
// of each show in the 600-pixel window.
void build(vorla::Ui& ui) {
    const vorla::WidgetId root = ui.set_root(sized(kWidth, kHeight));
    vorla::Style column = sized(kWidth / 10, 6000);
    column.layout.flex_direction = vorla::StyleLayout::Direction::column;
    vorla::Style row = sized(kWidth / 10, 6);
    row.background = vorla::Rgba{0.2f, 0.2f, 0.2f, 1};
    for (int c = 0; c < 10; ++c) {
        const vorla::WidgetId col = ui.panel(root, column);
        for (int r = 0; r < 1000; ++r) ui.panel(col, row);
    }
    (void)ui.layout(kWidth, kHeight);
}

void BM_IdleWakeupQuestions(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    build(ui);
    (void)ui.paint_frame();
    (void)ui.poll_wakeup();
    vorla::test::start_counting_allocations();
    bool busy = false;
    for (auto _ : state) {
        busy |= ui.wants_frame();
        benchmark::DoNotOptimize(ui.next_wakeup());
    }
    const int allocations = vorla::test::stop_counting_allocations();
    state.counters["allocations"] = allocations;
    state.counters["wants_frame"] = busy;
}
BENCHMARK(BM_IdleWakeupQuestions)->Unit(benchmark::kNanosecond);

void BM_PaintFrameMostlyOutside(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    build(ui);
    (void)ui.paint_frame();
    const std::uint64_t before = ui.counters().painted_widgets;
    std::uint64_t frames = 0;
    std::size_t commands = 0;
    for (auto _ : state) {
        const vorla::PaintList list = ui.paint_frame();
        commands = list.size();
        benchmark::DoNotOptimize(list.data());
        ++frames;
    }
    state.counters["painted_per_frame"] =
        static_cast<double>(ui.counters().painted_widgets - before) / static_cast<double>(frames);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_PaintFrameMostlyOutside)->Unit(benchmark::kMicrosecond);

}  // namespace

