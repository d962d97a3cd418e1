// A table's input costs the events, not the rows: one take_events of 10 UI events (keys up
// and down the body, clicks on rows, a press outside the table) takes the same on 100,000
// rows as on 100, and under 20 µs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace {

using vorla::KeyAction;
using vorla::Style;
using vorla::StyleLength;
using vorla::Ui;
using vorla::UiEvent;
using vorla::WidgetId;

std::vector<vorla::ModelRow> rows_of(std::size_t count) {
    std::vector<vorla::ModelRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({i, {std::to_string(i + 1), std::to_string((i * 7919) % 30'000),
                            "R U R' U'", "2026-12-" + std::to_string(1 + i % 28)}});
    return rows;
}

void BM_TableTakeEvents(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    Ui ui{vorla::Fonts()};
    vorla::Table table({{"Solve", 60}, {"Time", 90}, {"Scramble", 240}, {"Date", 120}}, 24.0f);
    table.set_rows(rows_of(count));
    // Starting in the middle leaves the Up and Down keys rows to move to on either side, at 100
    // rows as at 100,000.
    table.select_row(count / 2);
    vorla::TableWidgets widgets;
    auto view = [&](Ui& u) {
        Style root;
        root.layout.size = {StyleLength::px(800), StyleLength::px(600)};
        widgets = table.build(u, u.set_root(std::move(root)));
    };
    // The first build has no layout to go by; the later passes build from the sizes measured by
    // the one before.
    for (int pass = 0; pass < 3; ++pass) {
        ui.rebuild(view);
        (void)ui.layout(800, 600);
    }
    table.list.scroll_to_row(ui, widgets.body, count / 2);
    (void)ui.layout(800, 600);
    // The scroll changes which rows are near the viewport, so another rebuild is needed before
    // widgets.body.rows holds those around the middle.
    ui.rebuild(view);
    (void)ui.layout(800, 600);

    const WidgetId body = widgets.body.viewport;
    auto key = [&](KeyAction action) {
        return UiEvent{UiEvent::KeyAction{vorla::action_value(action), body, {}}};
    };
    // Taken after the last rebuild, and the loop does not rebuild, so the id stays that of a
    // present row. at() throws if the body built no rows.
    const WidgetId row = widgets.body.rows.at(widgets.body.rows.size() / 2).widget;
    // Each Down is followed by an Up, and the clicks go to one and the same row, so the current
    // row does not drift towards an end of the table over many iterations.
    const std::vector<UiEvent> events = {
        key(KeyAction::Down), key(KeyAction::Up),   UiEvent{UiEvent::Click{0, 1, row, {}}},
        key(KeyAction::Down), key(KeyAction::Up),   UiEvent{UiEvent::TextChanged{body}},
        key(KeyAction::Down), key(KeyAction::Up),   UiEvent{UiEvent::Click{0, 1, row, {}}},
        UiEvent{UiEvent::DismissPopup{WidgetId::none()}},
    };
    std::size_t answered = 0;
    for (auto _ : state) {
        // The table keeps its state between iterations, while the events are const and the same
        // each time.
        std::vector<vorla::TableEvent> answers = table.take_events(&widgets, ui, events);
        answered = answers.size();
        benchmark::DoNotOptimize(answers.data());
    }
    state.counters["answers"] = static_cast<double>(answered);
}
BENCHMARK(BM_TableTakeEvents)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
