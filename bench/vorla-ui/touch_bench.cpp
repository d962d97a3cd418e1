// Touch on a window holding a scrolling list of 10,000 clickable rows: a finger that scrolls
// the list moves (the step every frame of a scroll takes), and a first touch on empty space,
// whose snapping looks at every laid-out widget for a target within reach. Heap allocations
// of the loops are counted and reported.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace {

using vorla::InputEvent;

struct RowsWindow {
    vorla::Ui ui{vorla::Fonts()};
    vorla::Instant clock = vorla::Instant{} + std::chrono::hours(1);
    vorla::WidgetId list;

    RowsWindow() {
        vorla::Style row;
        row.clickable = true;
        list = vorla::bench::ordered_rows(ui, ui.set_root(vorla::Style{}), row);
        ui.set_frame_instant(clock);
        (void)ui.layout(1920.0f, 1080.0f);
    }
    bool finger(float x, float y, std::uint8_t phase) {
        return ui.handle_event(InputEvent::Touch{0, 0.0f, 1, x, y, phase});
    }
    void later() {
        clock += std::chrono::milliseconds(1);
        ui.set_frame_instant(clock);
    }
};

void BM_TouchScrollMove(benchmark::State& state) {
    RowsWindow w;
    w.finger(200.0f, 400.0f, 0);
    w.later();
    w.finger(200.0f, 380.0f, 1);
    const bool scrolling =
        vorla::UiInternal::pointer(w.ui).touch_gesture == static_cast<std::uint8_t>(vorla::TouchGesture::scrolling);
    bool up = true;
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        w.later();
        w.finger(200.0f, up ? 390.0f : 380.0f, 1);
        up = !up;
    }
    state.counters["allocations"] = vorla::test::stop_counting_allocations();
    if (!scrolling) state.SkipWithError("the finger did not scroll the list");
    if (w.ui.stored_scroll_offset(w.list).y <= 0.0f) state.SkipWithError("the list did not move");
}
BENCHMARK(BM_TouchScrollMove)->Unit(benchmark::kNanosecond);

void BM_FirstTouchSnapping(benchmark::State& state) {
    RowsWindow w;
    for (auto _ : state) {
        w.later();
        w.finger(1000.0f, 400.0f, 0);
        w.finger(1000.0f, 400.0f, 2);
    }
    if (!vorla::UiInternal::touch_state(w.ui).fingers.empty()) state.SkipWithError("a finger stayed down");
}
BENCHMARK(BM_FirstTouchSnapping)->Unit(benchmark::kMicrosecond);

}  // namespace
