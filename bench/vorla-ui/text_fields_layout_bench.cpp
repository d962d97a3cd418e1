// Text fields in the layout pass: a full pass over 200 unchanged text fields (placeholders,
// line-number gutters, folding areas and labels cut with an ellipsis), which must shape
// nothing, and typing on one line of a 10,000-line area with line numbers, which must lay
// out no gutter label. Texts shaped are counted per pass.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

// A fixed width and a height left to the text, so that the engine measures it.
vorla::Style wide(float width) {
    vorla::Style style;
    style.layout.size.width = vorla::StyleLength::px(width);
    style.layout.flex_shrink = 0.0f;
    return style;
}

// A column, so that each text's height is measured.
vorla::Style column() {
    vorla::Style style;
    style.layout.flex_direction = vorla::StyleLayout::Direction::column;
    return style;
}

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\nline " : "line ") + std::to_string(i);
    return text;
}

// 50 each of: an empty field with a placeholder, an area with line numbers, an area that
// folds, and a label cut with an ellipsis.
std::unique_ptr<vorla::Ui> fields_page() {
    auto ui = std::make_unique<vorla::Ui>(vorla::Fonts::with_builtin_fonts());
    const vorla::WidgetId root = ui->set_root(column());
    for (int i = 0; i < 50; ++i) {
        vorla::Style search = wide(150);
        search.placeholder = "Search";
        ui->add_widget(root, vorla::TextInputContent{vorla::FieldText("")}, search);

        vorla::Style numbered = wide(150);
        numbered.multiline = true;
        numbered.line_numbers = true;
        ui->add_widget(root, vorla::TextInputContent{vorla::FieldText(lines(12))}, numbered);

        vorla::Style folding = wide(150);
        folding.multiline = true;
        folding.fold_markers = true;
        ui->add_widget(root, vorla::TextInputContent{vorla::FieldText("a\n  b\n  c\nd")}, folding);

        vorla::Style cut = wide(60);
        cut.ellipsis = true;
        ui->add_widget(root, vorla::LabelContent{"A label far too long for its box"}, cut);
    }
    return ui;
}

void BM_UnchangedTextFields(benchmark::State& state) {
    const auto ui = fields_page();
    (void)ui->layout(kWidth, kHeight);
    std::uint64_t shaped = 0;
    for (auto _ : state) {
        ui->mark_frame();
        benchmark::DoNotOptimize(ui->layout(kWidth, kHeight));
        shaped += ui->counters().texts_shaped_last;
    }
    state.counters["texts_shaped_per_pass"] =
        benchmark::Counter(double(shaped) / double(state.iterations()));
}
BENCHMARK(BM_UnchangedTextFields)->Unit(benchmark::kMicrosecond);

void BM_TypingBesideLineNumbers(benchmark::State& state) {
    auto ui = std::make_unique<vorla::Ui>(vorla::Fonts::with_builtin_fonts());
    const vorla::WidgetId root = ui->set_root(column());
    vorla::Style area = wide(800);
    area.multiline = true;
    area.line_numbers = true;
    const vorla::WidgetId input =
        ui->add_widget(root, vorla::TextInputContent{vorla::FieldText(lines(10000))}, area);
    (void)ui->layout(kWidth, kHeight);
    ui->set_focus(input);
    (void)ui->layout(kWidth, kHeight);
    vorla::GutterLabels& labels = *vorla::UiInternal::text_state(*ui).gutter_labels.find(input);
    std::uint64_t gutter_layouts = 0;
    std::uint64_t shaped = 0;
    std::uint64_t at = 5;
    for (auto _ : state) {
        labels.changed = false;
        auto& text = std::get<vorla::TextInputContent>(ui->node_mut(input).content).text;
        text.replace(at, at, "x");
        ++at;
        vorla::UiInternal::focus_state(*ui).caret = at;
        ui->mark_layout_dirty(input);
        benchmark::DoNotOptimize(ui->layout(kWidth, kHeight));
        gutter_layouts += labels.changed;
        shaped += ui->counters().texts_shaped_last;
    }
    state.counters["gutter_layouts"] = double(gutter_layouts);
    state.counters["texts_shaped_per_pass"] =
        benchmark::Counter(double(shaped) / double(state.iterations()));
}
BENCHMARK(BM_TypingBesideLineNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
