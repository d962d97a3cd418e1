// An accessibility update of a laid-out window of 10,000 labelled buttons when nothing
// changed since the last one: the whole tree is walked and compared, and no node is sent.
// Target: under 10 ms, 0 nodes.
// The update after one typed character in a text area of 10,000 lines, whose text runs are
// built again for the edited paragraph's group only. Target: under 1 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "button_window.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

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

void BM_AccessUpdateAfterAKeystrokeInTenThousandLines(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    vorla::Style root_style;
    root_style.layout.size = vorla::StyleSize{vorla::StyleLength::px(800), vorla::StyleLength::px(600)};
    const vorla::WidgetId root = ui.set_root(root_style);
    std::string text;
    for (int i = 0; i < 10'000; ++i) text += "line " + std::to_string(i) + " of the text area\n";
    vorla::Style style;
    style.multiline = true;
    // Placed, not stretched, with the height held by its bounds, so that the engine measures
    // the text.
    style.layout.position = vorla::StyleLayout::Position::absolute;
    style.layout.size = vorla::StyleSize{vorla::StyleLength::px(600), vorla::StyleLength::automatic()};
    style.layout.min_size.height = style.layout.max_size.height = vorla::StyleLength::px(400);
    const vorla::WidgetId input = ui.add_widget(root, vorla::TextInputContent{vorla::FieldText(text)}, style);
    ui.set_focus(input);
    const vorla::FieldText& field = std::get<vorla::TextInputContent>(ui.node(input).content).text;
    const std::uint64_t at = *field.line_to_byte(5'000) + 4;
    ui.set_selection(input, at, at);
    (void)ui.layout(800, 600);
    (void)ui.access_update();

    std::size_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui.insert_text("x");
        (void)ui.layout(800, 600);
        state.ResumeTiming();
        const vorla::TreeUpdate update = ui.access_update();
        sent = update.nodes.size();
        benchmark::DoNotOptimize(update.focus);
    }
    state.counters["nodes"] = static_cast<double>(sent);
}
BENCHMARK(BM_AccessUpdateAfterAKeystrokeInTenThousandLines)->Unit(benchmark::kMicrosecond);

}  // namespace
