// Hit testing a window of 10,000 rows in a scrolling list: the list offers only the rows at
// the point, so one test visits a handful of widgets. Heap allocations of the loop are
// counted and reported.

#include <benchmark/benchmark.h>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

vorla::Style sized(float width, float height) {
    vorla::Style style;
    style.layout.size = {vorla::StyleLength::px(width), vorla::StyleLength::px(height)};
    style.layout.flex_shrink = 0.0f;
    return style;
}

void BM_HitTestTenThousandRows(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    vorla::Style scrolling = sized(400, 800);
    scrolling.layout.flex_direction = vorla::StyleLayout::Direction::column;
    scrolling.scroll_y = true;
    const vorla::WidgetId list = ui.panel(root, scrolling);
    vorla::Style row = sized(400, 24);
    row.clickable = true;
    for (int r = 0; r < 10'000; ++r)
        ui.panel(list, row);
    (void)ui.layout(1920.0f, 1080.0f);

    float y = 0.0f;
    bool hit = true;
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        y = y >= 780.0f ? 0.0f : y + 13.0f;
        const std::optional<vorla::WidgetId> found = ui.hit_test(200.0f, y);
        hit = hit && found && *found != list;
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocations"] = vorla::test::stop_counting_allocations();
    if (!hit) state.SkipWithError("a point over a row hit nothing");
}
BENCHMARK(BM_HitTestTenThousandRows)->Unit(benchmark::kNanosecond);

}  // namespace
