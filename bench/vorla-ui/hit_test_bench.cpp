// Hit testing a window of 10,000 rows in a scrolling list: the list offers only the rows at
// the point, so one test visits a handful of widgets. Heap allocations of the loop are
// counted and reported.

#include <benchmark/benchmark.h>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace {

void BM_HitTestTenThousandRows(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    vorla::Style row;
    row.clickable = true;
    const vorla::WidgetId list = vorla::bench::ordered_rows(ui, ui.set_root(vorla::Style{}), row);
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
