// A virtual list's rebuild costs the rows in view, not the rows it has: a list of a million
// rows rebuilds like a list of a thousand. Each row holds a label; the viewport is 600 px
// high with rows of 24, scrolled to the middle of the list.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::Ui;
using vorla::WidgetId;

Style fixed(float width, float height) {
    Style style;
    style.layout.size = {StyleLength::px(width), StyleLength::px(height)};
    return style;
}

void BM_VirtualListRebuild(benchmark::State& state) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    Ui ui{vorla::Fonts()};
    vorla::VirtualList list(24.0f);
    vorla::ListWidgets widgets;
    std::string text;
    auto view = [&](Ui& u) {
        const WidgetId root = u.set_root(fixed(800, 600));
        widgets = list.build(u, root, fixed(400, 600), count, 0, nullptr,
                             [&](Ui& v, WidgetId row, std::uint64_t index) {
                                 text = "row ";
                                 text += std::to_string(index);
                                 v.label(row, text, Style{});
                             });
    };
    ui.rebuild(view);
    (void)ui.layout(800, 600);
    vorla::UiInternal::scroll_state(ui).offsets.entry(widgets.viewport) =
        vorla::Point{0.0f, static_cast<float>(count / 2) * 24.0f};
    ui.mark_frame();
    (void)ui.layout(800, 600);
    ui.rebuild(view);
    (void)ui.layout(800, 600);

    for (auto _ : state) {
        ui.rebuild(view);
        benchmark::DoNotOptimize(widgets.rows.data());
    }
    state.counters["rows_built"] = static_cast<double>(widgets.rows.size());
    state.counters["first_row"] = static_cast<double>(widgets.first);
}
BENCHMARK(BM_VirtualListRebuild)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
