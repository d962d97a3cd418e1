// Text view geometry in a laid-out 10,000-line text input on the built-in fonts: the main
// caret's rect, the offset under a point and the offset one line down (targets: each under
// 20 µs, with no text shaped: the layout pass's shaping counter must not move), and the
// folds of a text carried through one edit (target: 1,000 folds under 100 µs).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

vorla::Style box(float w, float h, bool multiline, bool folds) {
    vorla::Style style;
    style.layout.position = vorla::StyleLayout::Position::absolute;
    style.layout.inset = vorla::StyleEdges{vorla::StyleLength::px(0), vorla::StyleLength::automatic(),
                                           vorla::StyleLength::px(0), vorla::StyleLength::automatic()};
    // The height is held by its bounds, so that the layout engine measures the text.
    style.layout.size = vorla::StyleSize{vorla::StyleLength::px(w), vorla::StyleLength::automatic()};
    style.layout.min_size.height = style.layout.max_size.height = vorla::StyleLength::px(h);
    style.multiline = multiline;
    style.fold_markers = folds;
    return style;
}

struct LongText {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    vorla::WidgetId input;
    std::uint64_t line_9000 = 0;

    LongText() {
        const vorla::WidgetId root = ui.set_root(box(800, 600, false, false));
        std::string text;
        for (int i = 0; i < 10'000; ++i) {
            if (i == 9000) line_9000 = text.size();
            text += "line " + std::to_string(i) + " of a long text input\n";
        }
        input = ui.add_widget(root, vorla::TextInputContent{vorla::FieldText(text)}, box(600, 400, true, false));
        (void)ui.layout(800, 600);
        ui.set_focus(input);
        vorla::UiInternal::focus_state(ui).caret = line_9000 + 7;
        ui.set_text_scroll_y(input, 8990.0f * 20.0f);
        (void)ui.layout(800, 600);
    }
    std::uint64_t shaped() { return vorla::UiInternal::layout_pass_state(ui).texts_shaped; }
};

void BM_CaretRect(benchmark::State& state) {
    LongText t;
    const std::uint64_t before = t.shaped();
    for (auto _ : state) benchmark::DoNotOptimize(t.ui.caret_rect(t.input));
    if (!t.ui.caret_rect(t.input) || t.shaped() != before) std::abort();
}
BENCHMARK(BM_CaretRect)->Unit(benchmark::kMicrosecond);

void BM_OffsetAtPoint(benchmark::State& state) {
    LongText t;
    const std::uint64_t before = t.shaped();
    const vorla::Rect caret = *t.ui.caret_rect(t.input);
    const vorla::Point at{caret.x + 20, caret.y + caret.height / 2};
    for (auto _ : state) benchmark::DoNotOptimize(t.ui.offset_at_point(t.input, at));
    if (t.ui.offset_at_point(t.input, at) < t.line_9000 || t.shaped() != before) std::abort();
}
BENCHMARK(BM_OffsetAtPoint)->Unit(benchmark::kMicrosecond);

void BM_OffsetOnOtherLine(benchmark::State& state) {
    LongText t;
    const std::uint64_t before = t.shaped();
    for (auto _ : state) benchmark::DoNotOptimize(t.ui.offset_on_other_line(t.input, 1));
    if (t.ui.offset_on_other_line(t.input, 1) <= t.line_9000 + 7 || t.shaped() != before) std::abort();
}
BENCHMARK(BM_OffsetOnOtherLine)->Unit(benchmark::kMicrosecond);

void BM_UpdateFoldsThroughOneEdit(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(box(800, 600, false, false));
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "header\n  body\n  more\n";
    const vorla::WidgetId input =
        ui.add_widget(root, vorla::TextInputContent{vorla::FieldText(text)}, box(600, 400, true, true));
    for (std::uint64_t line = 0; line < 3000; line += 3)
        if (!ui.fold_line(input, line)) std::abort();
    vorla::FieldText& field = std::get<vorla::TextInputContent>(ui.node(input).content).text;
    bool grown = false;
    for (auto _ : state) {
        // Typing at the end of the first header line moves every fold.
        if (grown)
            field.replace(6, 7, "");
        else
            field.replace(6, 6, "x");
        grown = !grown;
        ui.update_folds(input);
    }
    if (vorla::UiInternal::text_state(ui).folds.find(input)->ranges.size() != 1000) std::abort();
}
BENCHMARK(BM_UpdateFoldsThroughOneEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
