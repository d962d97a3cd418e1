// A table's build costs the rows near its viewport, not the rows it has: 10,000 rows at a
// 240 px body build at most 19 row widgets (32 before the first layout), and the header two or
// three widgets per visible column (cell and handle, the sort mark on one). New rows cost one
// model build with the table's sort applied.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::Ui;
using vorla::WidgetId;

constexpr std::size_t row_count = 10'000;

std::vector<vorla::Column> six_columns() {
    return {{"Solve", 60}, {"Time", 90},      {"Ao5", 90},
            {"Ao12", 90},  {"Scramble", 240}, {"Date", 120}};
}

std::vector<vorla::ModelRow> solve_rows() {
    std::vector<vorla::ModelRow> rows;
    rows.reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i) {
        // 7919 shares no factor with 30,000, so the 10,000 values are all different and out of
        // order, which gives the sort real work. Row 4 gets 31,676 % 30,000 = 1676, shown as
        // "1.676".
        const std::size_t t = (i * 7919) % 30'000;
        rows.push_back(
            {i,
             {std::to_string(i + 1), std::to_string(t / 1000) + "." + std::to_string(t % 1000),
              std::to_string(t % 977), std::to_string(t % 1013), "R U R' U' F2 D' L2",
              "2026-12-" + std::to_string(1 + i % 28)}});
    }
    return rows;
}

Style fixed(float width, float height) {
    Style style;
    style.layout.size = {StyleLength::px(width), StyleLength::px(height)};
    return style;
}

// Rebuild and layout alternate before the loop because the rows a build makes depend on the
// viewport the layout before it measured. The loop then repeats only the rebuild, with size, sort
// and scroll offset settled.
void BM_TableBuild(benchmark::State& state) {
    Ui ui{vorla::Fonts()};
    vorla::Table table(six_columns(), 24.0f);
    table.striped = true;
    table.set_rows(solve_rows());
    (void)table.sort_by(1);
    vorla::TableWidgets widgets;
    float height = 600.0f;
    // Captures by reference: a new height takes effect at the next rebuild, and each rebuild
    // replaces the widget ids read further down.
    auto view = [&](Ui& u) {
        const WidgetId root = u.set_root(fixed(800, 600));
        table.style.layout.size.height = StyleLength::px(height);
        widgets = table.build(u, root);
    };
    ui.rebuild(view);
    const double before_layout = static_cast<double>(widgets.body.rows.size());
    (void)ui.layout(800, 600);
    ui.rebuild(view);
    (void)ui.layout(800, 600);
    // 600 minus the measured viewport is what the table spends outside its body; adding 240 leaves
    // a body of 240 pixels. Were the viewport 570 high, the table would become 270.
    height = 600.0f - ui.rect(widgets.body.viewport)->height + 240.0f;
    ui.rebuild(view);
    (void)ui.layout(800, 600);
    // Scrolls to row 5000, at 5000 × 24 = 120,000 pixels, so that there are rows to build both
    // above and below the viewport.
    vorla::UiInternal::scroll_state(ui).offsets.entry(widgets.body.viewport) =
        vorla::Point{0.0f, static_cast<float>(row_count / 2) * 24.0f};
    // The offset was written straight into the scroll state, past the Ui's own calls, so the frame
    // is marked by hand before the layout.
    ui.mark_frame();
    (void)ui.layout(800, 600);
    ui.rebuild(view);
    (void)ui.layout(800, 600);

    for (auto _ : state) {
        ui.rebuild(view);
        benchmark::DoNotOptimize(widgets.body.rows.data());
    }
    std::size_t header = 0;
    for (const WidgetId cell : widgets.header_cells)
        header += ui.children(cell).size();  // the label, and the sort mark on one column
    header += widgets.header_cells.size() + widgets.handles.size();
    const double columns = static_cast<double>(widgets.visible.size());
    state.counters["row_widgets"] = static_cast<double>(widgets.body.rows.size());
    state.counters["rows_before_layout"] = before_layout;
    // Taking the header cells off again leaves their children and the handles. Six columns with a
    // label and a handle each, and one sort mark, give 13 / 6, about 2.17.
    state.counters["header_widgets_per_column"] =
        static_cast<double>(header - widgets.header_cells.size()) / columns;
    state.counters["viewport_px"] = ui.rect(widgets.body.viewport)->height;
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMicrosecond);

void BM_TableSetRows(benchmark::State& state) {
    vorla::Table table(six_columns(), 24.0f);
    table.set_rows(solve_rows());
    (void)table.sort_by(1);
    table.select_row(5000);
    const std::vector<vorla::ModelRow> rows = solve_rows();
    for (auto _ : state) {
        state.PauseTiming();
        // set_rows is given the rows by move, so each iteration needs its own copy, made while the
        // clock is stopped.
        std::vector<vorla::ModelRow> copy = rows;
        state.ResumeTiming();
        table.set_rows(std::move(copy));
        benchmark::DoNotOptimize(table.list.current_row);
    }
}
BENCHMARK(BM_TableSetRows)->Unit(benchmark::kMillisecond);

}  // namespace
