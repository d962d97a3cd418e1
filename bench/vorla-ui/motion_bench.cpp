// Motion: a frame of the skip path that advances 1,000 running fill transitions (every panel
// restyled once, with a 1,000 s motion so that none ends while measuring), its allocations
// counted, beside the same frame of the same page with no transition running; and one
// closed-form step of a four-lane spring.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using namespace std::chrono_literals;
using vorla::bench::sized;

const vorla::Instant t0{std::chrono::seconds(1000)};

// 1,000 panels of 10 × 10 with a transition motion; `red` picks their fill.
std::unique_ptr<vorla::Ui> page(bool restyled) {
    auto ui = std::make_unique<vorla::Ui>(vorla::Fonts());
    auto view = [](vorla::Ui& u, float red) {
        vorla::Style root = sized(1000, 1000);
        root.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
        const vorla::WidgetId r = u.set_root(root);
        vorla::Style leaf = sized(10, 10);
        leaf.background = vorla::Rgba{red, 0, 0, 1};
        leaf.transition_motion = vorla::Motion::timed(1000s, vorla::Easing::cubic_out);
        for (int i = 0; i < 1000; ++i)
            u.panel(r, leaf);
    };
    ui->set_frame_instant(t0);
    ui->rebuild([&](vorla::Ui& u) { view(u, 0.0f); });
    (void)ui->layout(1000, 1000);
    if (restyled) ui->rebuild([&](vorla::Ui& u) { view(u, 1.0f); });
    (void)ui->layout(1000, 1000);
    (void)ui->layout(1000, 1000);
    return ui;
}

void frames(benchmark::State& state, bool running) {
    const auto ui = page(running);
    auto at = t0;
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        at += 1ms;
        ui->set_frame_instant(at);
        benchmark::DoNotOptimize(ui->layout(1000, 1000));
    }
    const int allocations = vorla::test::stop_counting_allocations();
    state.counters["allocations"] = allocations;
    state.counters["full_passes"] = static_cast<double>(ui->counters().full_layouts);
}

void BM_FrameWithThousandTransitions(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_FrameWithThousandTransitions)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTransitions(benchmark::State& state) {
    frames(state, false);
}
BENCHMARK(BM_FrameWithoutTransitions)->Unit(benchmark::kMicrosecond);

void BM_SpringStepFourLanes(benchmark::State& state) {
    vorla::SpringState spring;
    spring.start = t0;
    spring.target = {1, 2, 3, 4};
    spring.displacement = {-1, -2, -3, -4};
    spring.velocity = {0.5f, 0, 0, 0};
    spring.stiffness = 170;
    spring.damping = 26;
    auto at = t0;
    for (auto _ : state) {
        at += 1us;
        benchmark::DoNotOptimize(spring.step(at));
    }
}
BENCHMARK(BM_SpringStepFourLanes)->Unit(benchmark::kNanosecond);

}  // namespace
