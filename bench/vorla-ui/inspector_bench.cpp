// The inspector's costs. Closed, its event filter allocates nothing (target: 0 allocations).
// Open over a window of 10,000 widgets, one update rebuilds every tree item, builds at most
// 30 row widgets in a 400 px tree area and lays the panel out (target: under 15 ms).

#include <benchmark/benchmark.h>

#include <string>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/inspector/inspector.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/tests/inspector_probe.hpp"
#include "vorla-ui/tests/tree_view_probe.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

void fill(vorla::Ui& ui) {
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    for (int group = 0; group < 100; ++group) {
        const vorla::WidgetId row = ui.panel(root, vorla::Style{});
        for (int i = 0; i < 99; ++i)
            ui.add(row, vorla::LabelContent{"Label " + std::to_string(group * 100 + i)},
                   vorla::Style{});
    }
    (void)ui.layout(1280.0f, 800.0f);
}

void BM_ClosedInspectorFiltersEvents(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    fill(ui);
    vorla::Inspector inspector(ui);
    inspector.options.toggle_chord = vorla::Chord{vorla::Key::character('i'), {}};
    const vorla::InputEvent moved = vorla::InputEvent::PointerMoved{10.0f, 10.0f};
    const vorla::InputEvent key =
        vorla::InputEvent::Key{vorla::Key::character('x'), true, false};
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inspector.handle_event(ui, moved));
        benchmark::DoNotOptimize(inspector.handle_event(ui, key));
    }
    state.counters["allocations"] = vorla::test::stop_counting_allocations();
}
BENCHMARK(BM_ClosedInspectorFiltersEvents);

void BM_OpenInspectorUpdateOverTenThousandWidgets(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    fill(ui);
    vorla::Inspector inspector(ui);
    vorla::InspectorProbe probe{inspector};
    probe.open() = true;
    // A panel of 400 + 380 px: the details area takes 260 and the header and lines the rest,
    // leaving a tree area of about 400 px.
    const float height = 780.0f;
    inspector.update(ui, 1280.0f, height);
    // Expand the groups so that the tree has thousands of rows.
    for (const vorla::WidgetId group : ui.children(*ui.root()))
        vorla::TreeViewProbe{probe.tree()}.expanded().insert(vorla::packed_widget_id(group));
    inspector.update(ui, 1280.0f, height);
    for (auto _ : state) inspector.update(ui, 1280.0f, height);
    state.counters["row_widgets"] =
        static_cast<double>(probe.tree_widgets() ? probe.tree_widgets()->list.rows.size() : 0);
    state.counters["tree_rows"] = static_cast<double>(probe.tree().rows().size());
}
BENCHMARK(BM_OpenInspectorUpdateOverTenThousandWidgets)->Unit(benchmark::kMillisecond);

}  // namespace

