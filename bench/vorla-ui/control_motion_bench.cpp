// Control motion on a page of 10,000 clickable panels (100 columns of 100): a layout call of
// an idle frame with the pointer resting on one of them, which is the frame upkeep and the
// skip path, its allocations counted; and the same call after the hover moved to another
// panel, which starts one motion for each of the two panels and for no other widget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"

namespace {

using namespace std::chrono_literals;
using vorla::bench::sized;

const vorla::Instant t0{std::chrono::seconds(1000)};
constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

struct ControlPage {
    std::unique_ptr<vorla::Ui> ui = std::make_unique<vorla::Ui>(vorla::Fonts());
    vorla::WidgetId first;
    vorla::WidgetId last;

    ControlPage() {
        const vorla::WidgetId root = ui->set_root(vorla::Style{});
        vorla::Style column;
        column.layout.flex_direction = vorla::StyleLayout::Direction::column;
        column.layout.flex_shrink = 0.0f;
        vorla::Style control = sized(16, 10);
        control.clickable = true;
        for (int c = 0; c < 100; ++c) {
            const vorla::WidgetId col = ui->panel(root, column);
            for (int r = 0; r < 100; ++r) last = ui->panel(col, control);
            if (c == 0) first = ui->children(col).front();
        }
        ui->set_frame_instant(t0);
        (void)ui->layout(kWidth, kHeight);
        (void)ui->layout(kWidth, kHeight);
    }
};

void BM_IdleFrameUpkeep(benchmark::State& state) {
    ControlPage page;
    vorla::UiInternal::pointer(*page.ui).hovered = page.first;
    auto at = t0;
    // Let the hover motion finish before measuring.
    for (int i = 0; i < 3; ++i) {
        at += 100ms;
        page.ui->set_frame_instant(at);
        (void)page.ui->layout(kWidth, kHeight);
    }
    const auto full_before = page.ui->counters().full_layouts;
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        at += 1ms;
        page.ui->set_frame_instant(at);
        benchmark::DoNotOptimize(page.ui->layout(kWidth, kHeight));
    }
    state.counters["allocations"] = vorla::test::stop_counting_allocations();
    if (page.ui->counters().full_layouts != full_before)
        state.SkipWithError("an idle frame ran a full pass");
}
BENCHMARK(BM_IdleFrameUpkeep)->Unit(benchmark::kMicrosecond);

void BM_HoverMovesBetweenTwoControls(benchmark::State& state) {
    ControlPage page;
    auto at = t0;
    bool on_first = false;
    std::size_t moving = 0;
    for (auto _ : state) {
        on_first = !on_first;
        vorla::UiInternal::pointer(*page.ui).hovered = on_first ? page.first : page.last;
        at += 1ms;
        page.ui->set_frame_instant(at);
        benchmark::DoNotOptimize(page.ui->layout(kWidth, kHeight));
        moving = vorla::UiInternal::hooks(*page.ui).live_count();
    }
    // Only the two panels the hover left and entered hold a control motion.
    state.counters["controls_moving"] = static_cast<double>(moving);
}
BENCHMARK(BM_HoverMovesBetweenTwoControls)->Unit(benchmark::kMicrosecond);

}  // namespace
