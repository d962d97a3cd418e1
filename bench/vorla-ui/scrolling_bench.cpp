// Scrolling: Ui::apply_scroll_delta at the innermost of 20 nested scroll containers, where
// every container but the outermost is at its end so the delta walks the whole chain, its
// allocations counted; and a frame of 100 scroll containers with a smooth scroll running in
// each (retargeted before every frame, so none ends), beside the same frame with the offsets
// set at once; and the full pass of a window resized back and forth across the size at which
// 100 lists' vertical bars show.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using namespace std::chrono_literals;
using vorla::bench::sized;

const vorla::Instant t0{std::chrono::seconds(1000)};

void BM_ApplyScrollDeltaThroughTwentyContainers(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    ui.set_frame_instant(t0);
    vorla::WidgetId at = ui.set_root(sized(400, 400));
    vorla::Style box = sized(100, 100);
    box.scroll_y = true;
    for (int i = 0; i < 20; ++i) {
        at = ui.panel(at, box);
        if (i == 0) ui.panel(at, sized(100, 100));  // the outermost reaches 200 down
    }
    const vorla::WidgetId leaf = ui.panel(at, sized(100, 100));
    (void)ui.layout(400, 400);

    float delta = 1.0f;
    // The first deltas grow the kept chain buffers and the activity table; then nothing.
    (void)ui.apply_scroll_delta(leaf, 0.0f, delta, false);
    (void)ui.apply_scroll_delta(leaf, 0.0f, -delta, false);
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.apply_scroll_delta(leaf, 0.0f, delta, false));
        delta = -delta;
    }
    state.counters["allocations"] = vorla::test::stop_counting_allocations();
}
BENCHMARK(BM_ApplyScrollDeltaThroughTwentyContainers);

struct Lists {
    std::unique_ptr<vorla::Ui> ui;
    std::vector<vorla::WidgetId> lists;
};

Lists hundred_lists() {
    Lists out{std::make_unique<vorla::Ui>(vorla::Fonts()), {}};
    vorla::Ui& ui = *out.ui;
    ui.set_frame_instant(t0);
    vorla::Style root = sized(1000, 1000);
    root.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    const vorla::WidgetId r = ui.set_root(root);
    vorla::Style list = sized(100, 100);
    list.scroll_y = true;
    for (int i = 0; i < 100; ++i) {
        const vorla::WidgetId id = ui.panel(r, list);
        ui.panel(id, sized(100, 10'000));
        out.lists.push_back(id);
    }
    (void)ui.layout(1000, 1000);
    return out;
}

void smooth_frames(benchmark::State& state, bool smooth) {
    Lists page = hundred_lists();
    vorla::Ui& ui = *page.ui;
    auto at = t0;
    float target = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        target = target > 5000.0f ? 0.0f : target + 50.0f;
        for (const vorla::WidgetId id : page.lists)
            if (smooth)
                ui.smooth_scroll_to(id, 0.0f, target);
            else
                ui.set_scroll_offset(id, 0.0f, target);
        at += 1ms;
        ui.set_frame_instant(at);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui.layout(1000, 1000));
    }
    state.counters["running"] = static_cast<double>(smooth ? page.lists.size() : 0);
}

void BM_FrameWithHundredSmoothScrolls(benchmark::State& state) {
    smooth_frames(state, true);
}
BENCHMARK(BM_FrameWithHundredSmoothScrolls)->Unit(benchmark::kMicrosecond);

void BM_FrameWithHundredOffsetsSetAtOnce(benchmark::State& state) {
    smooth_frames(state, false);
}
BENCHMARK(BM_FrameWithHundredOffsetsSetAtOnce)->Unit(benchmark::kMicrosecond);

// 100 lists of a tenth of the window each way, each with ten rows of 10 pixels across its
// width: at 1000 × 1000 the rows fit, at 900 × 900 every list shows its vertical bar.
void BM_ResizeAcrossHundredBars(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    vorla::Style root;
    root.layout.size = {vorla::StyleLength::percent(100), vorla::StyleLength::percent(100)};
    root.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    const vorla::WidgetId r = ui.set_root(root);
    vorla::Style list;
    list.layout.size = {vorla::StyleLength::percent(10), vorla::StyleLength::percent(10)};
    list.layout.flex_shrink = 0.0f;
    list.layout.flex_direction = vorla::StyleLayout::Direction::column;
    list.scroll_y = true;
    vorla::Style row;
    row.layout.size = {vorla::StyleLength::percent(100), vorla::StyleLength::px(10)};
    row.layout.flex_shrink = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const vorla::WidgetId id = ui.panel(r, list);
        for (int j = 0; j < 10; ++j) ui.panel(id, row);
    }
    (void)ui.layout(1000, 1000);
    bool small = false;
    for (auto _ : state) {
        small = !small;
        const float side = small ? 900.0f : 1000.0f;
        benchmark::DoNotOptimize(ui.layout(side, side));
    }
    state.counters["full_passes"] = static_cast<double>(ui.counters().full_layouts);
}
BENCHMARK(BM_ResizeAcrossHundredBars)->Unit(benchmark::kMicrosecond);

}  // namespace
