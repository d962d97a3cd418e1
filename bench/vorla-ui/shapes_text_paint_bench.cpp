// Painting a text area whose laid-out text holds 10,000 or 100 lines while 40 show (the
// culling clip of a 600-pixel viewport, lines 15 pixels high): the cost should follow the
// visible lines. And one circle mesh of radius 100 at scale 1.

#include <benchmark/benchmark.h>

#include <string>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

void text_area(benchmark::State& state) {
    vorla::Fonts fonts = vorla::Fonts::with_builtin_fonts();
    vorla::Ui ui(fonts);
    vorla::Style page;
    page.layout.size = {vorla::StyleLength::px(800), vorla::StyleLength::px(600)};
    page.layout.flex_direction = vorla::StyleLayout::Direction::column;
    const vorla::WidgetId root = ui.set_root(page);
    std::string text;
    // Each line ends in a newline, so the text closes with an empty line after the last numbered
    // one.
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "a line of the text area, number " + std::to_string(i) + "\n";
    vorla::Style style;
    // Automatic height lets the area grow with its text, far past the 600-pixel page: 10,000 lines
    // of 15 pixels make about 150,000. Without the zero flex_shrink below, the column could
    // squeeze it back towards the page's height.
    style.layout.size = {vorla::StyleLength::px(800), vorla::StyleLength::automatic()};
    style.layout.flex_shrink = 0.0f;
    style.multiline = true;
    style.font_size = 12.0f;
    const vorla::WidgetId area =
        ui.add(root, vorla::TextInputContent{vorla::FieldText(text)}, style);
    (void)ui.layout(800, 600);
    vorla::PaintList list;
    for (auto _ : state) {
        list.clear();
        // The text input is painted directly and not through a whole frame, so the clip that
        // limits the work to the visible lines is set by hand here. It is put back to the default
        // after the call, as the paint state belongs to the Ui and outlives the iteration.
        vorla::UiInternal::paint_state(ui).culling = vorla::CullingClip{true, vorla::Rect{0, 0, 800, 600}};
        vorla::UiInternal::paint_text_input(ui, area, list);
        vorla::UiInternal::paint_state(ui).culling = vorla::CullingClip{};
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(text_area)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);

void circle_mesh(benchmark::State& state) {
    vorla::PaintList list;
    bool keep_painting = false;
    vorla::Painter painter(list, 1.0f, keep_painting);
    for (auto _ : state) {
        // Emptied first so that the meshes of earlier iterations do not pile up in the list.
        list.clear();
        painter.circle_mesh(200, 200, 0, 100, vorla::Rgba{1, 0, 0, 1});
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(circle_mesh)->Unit(benchmark::kMicrosecond);

}  // namespace
