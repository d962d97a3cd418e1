// An accessibility update of a laid-out window of 10,000 labelled buttons when nothing
// changed since the last one: the whole tree is walked and compared, and no node is sent.
// Target: under 10 ms, 0 nodes.

#include <benchmark/benchmark.h>

#include <string>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

void BM_IdleAccessUpdateOfTenThousandWidgets(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    for (int group = 0; group < 100; ++group) {
        const vorla::WidgetId row = ui.panel(root, vorla::Style{});
        for (int i = 0; i < 100; ++i)
            ui.add(row, vorla::ButtonContent{"Button " + std::to_string(group * 100 + i)}, vorla::Style{});
    }
    (void)ui.layout(1920.0f, 1080.0f);
    (void)ui.access_update();

    std::size_t sent = 0;
    for (auto _ : state) {
        const vorla::TreeUpdate update = ui.access_update();
        sent = update.nodes.size();
        benchmark::DoNotOptimize(update.focus);
    }
    state.counters["nodes"] = static_cast<double>(sent);
}
BENCHMARK(BM_IdleAccessUpdateOfTenThousandWidgets)->Unit(benchmark::kMillisecond);

}  // namespace
