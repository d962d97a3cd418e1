// An accessibility update of a laid-out window of 10,000 labelled buttons when nothing
// changed since the last one: the whole tree is walked and compared, and no node is sent.
// Target: under 10 ms, 0 nodes.

#include <benchmark/benchmark.h>

#include <string>

#include "button_window.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

void BM_IdleAccessUpdateOfTenThousandWidgets(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    vorla::bench::ten_thousand_buttons(ui);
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
