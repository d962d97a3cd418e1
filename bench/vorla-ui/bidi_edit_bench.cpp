// range_rects of a range over the last 3 of 100,000 laid-out rows: target under 10 µs.
// One visual caret step (Right) in a multi-line input of 10,000 rows: target under 50 µs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/text_util.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

using namespace vorla;

// Newlines go only between lines, so the text does not end in an empty row; a count of zero gives
// an empty string.
std::string numbered_lines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "line ";
        text += std::to_string(i);
        if (i + 1 < count) text += '\n';
    }
    return text;
}

void BM_RangeRectsAtTheEnd(benchmark::State& state) {
    const std::string text = numbered_lines(100'000);
    Fonts fonts = Fonts::with_builtin_fonts();
    text::TextBuffer buffer({16, 20});
    std::vector<text::LayoutRun> rows;
    {
        // Only resolving the family and shaping need the fonts, so the lock ends with this block,
        // before the timed loop.
        auto guard = fonts.lock();
        FontContent& content = guard.content();
        buffer.set_text(text, Fonts::resolve_family({}, content));
        buffer.shape_until_done(content.font_system);
    }
    for (auto it = buffer.layout_runs(); auto r = it.next();) rows.push_back(*r);
    const FieldText field(text);
    const std::uint64_t end = field.len() - 2;
    const std::uint64_t start = field.line_start(field.line_start(field.line_start(end) - 1) - 1) + 2;
    for (auto _ : state) {
        std::vector<Rect> rects = range_rects(rows, field, start, end, nullptr, Point{10, 10}, 0);
        benchmark::DoNotOptimize(rects);
    }
}
BENCHMARK(BM_RangeRectsAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_VisualStepInManyRows(benchmark::State& state) {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui(fonts);
    Style root;
    root.layout.size = StyleSize{StyleLength::px(800), StyleLength::px(600)};
    const WidgetId page = ui.set_root(root);
    Style area;
    area.multiline = true;
    const WidgetId input = ui.add(page, TextInputContent{FieldText(numbered_lines(10'000))}, area);
    ui.set_focus(input);
    // After an error is reported the benchmark library does not run the loop below, so no early
    // return is needed.
    if (!ui.layout(800, 600)) state.SkipWithError("layout failed");
    const std::uint64_t from = ui.text_len(input) / 2;
    for (auto _ : state) {
        std::uint64_t to = ui.visual_step(input, from, true);
        benchmark::DoNotOptimize(to);
    }
}
BENCHMARK(BM_VisualStepInManyRows)->Unit(benchmark::kMicrosecond);

}  // namespace
