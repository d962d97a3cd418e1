// Building the accessibility nodes of a laid-out window of 10,000 labelled buttons, the
// walk every accessibility update makes. Target: under 8 ms for the whole tree.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "button_window.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

void BM_AccessNodesOfTenThousandButtons(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = vorla::bench::ten_thousand_buttons(ui);

    std::vector<vorla::AccessRecord> out;
    std::size_t nodes = 0;
    for (auto _ : state) {
        out.clear();
        vorla::AccessBuild build = vorla::AccessBuild::begin(vorla::UiInternal::access_state(ui));
        ui.build_access_node(root, vorla::Point{}, out, build);
        build.finish(vorla::UiInternal::access_state(ui));
        nodes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_AccessNodesOfTenThousandButtons)->Unit(benchmark::kMillisecond);

}  // namespace
