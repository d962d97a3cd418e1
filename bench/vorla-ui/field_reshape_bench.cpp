// Setting a text input's text between frames in a window of 1,002 widgets (100 rows of a
// label and eight small panels, then the field): the call and the frame's layout pass. A
// shaped single-line field is re-shaped in place, so the layout engine has nothing to lay
// out and the pass shapes no text; a multi-line field is laid out again, for comparison.
// Counted per iteration: layout engine runs (the root's cached layout gone before the pass)
// and texts shaped by the pass.

#include <benchmark/benchmark.h>

#include <string>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

vorla::Style fixed(float width, float height) {
    vorla::Style style;
    style.layout.size = {vorla::StyleLength::px(width), vorla::StyleLength::px(height)};
    style.layout.flex_shrink = 0.0f;
    return style;
}

struct Window {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    vorla::WidgetId root;
    vorla::WidgetId field;
    std::size_t widgets = 0;

    explicit Window(bool multiline) {
        vorla::Style page;
        page.layout.flex_direction = vorla::StyleLayout::Direction::column;
        root = ui.set_root(page);
        ++widgets;
        for (int r = 0; r < 100; ++r) {
            const vorla::WidgetId row = ui.panel(root, vorla::Style{});
            ui.label(row, "Row " + std::to_string(r), vorla::Style{});
            for (int c = 0; c < 8; ++c) ui.panel(row, fixed(12, 12));
            widgets += 10;
        }
        vorla::Style input = fixed(400, 30);
        input.multiline = multiline;
        field = ui.add(root, vorla::TextInputContent{vorla::FieldText("Search")}, input);
        ++widgets;
        (void)ui.layout(kWidth, kHeight);
    }
};

void set_text_and_lay_out(benchmark::State& state, bool multiline) {
    Window window(multiline);
    vorla::Ui& ui = window.ui;
    const vorla::LayoutTree::Node root_node = ui.node(window.root).layout_node;
    const std::string texts[] = {"Searching for a solve", "Search"};
    std::uint64_t sets = 0;
    std::uint64_t engine_runs = 0;
    std::uint64_t shaped = 0;
    for (auto _ : state) {
        ui.set_input_text(window.field, texts[sets++ % 2]);
        if (!vorla::UiInternal::layout_tree(ui).is_clean(root_node)) ++engine_runs;
        benchmark::DoNotOptimize(ui.layout(kWidth, kHeight));
        shaped += ui.counters().texts_shaped_last;
    }
    state.counters["widgets"] = static_cast<double>(window.widgets);
    state.counters["engine_runs_per_set"] = static_cast<double>(engine_runs) / static_cast<double>(sets);
    state.counters["texts_shaped_by_the_pass_per_set"] =
        static_cast<double>(shaped) / static_cast<double>(sets);
    if (!multiline && (engine_runs != 0 || shaped != 0))
        state.SkipWithError("setting a single-line field's text laid the window out again");
}

void BM_SetSingleLineFieldText(benchmark::State& state) {
    set_text_and_lay_out(state, false);
}
BENCHMARK(BM_SetSingleLineFieldText)->Unit(benchmark::kMicrosecond);

void BM_SetMultiLineFieldText(benchmark::State& state) {
    set_text_and_lay_out(state, true);
}
BENCHMARK(BM_SetMultiLineFieldText)->Unit(benchmark::kMicrosecond);

}  // namespace
