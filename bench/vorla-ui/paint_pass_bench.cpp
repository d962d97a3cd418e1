// The paint pass as the frame painter runs it (culling clip on at the viewport, the list
// emptied but kept between frames): a scroller of 10,000 rows of which 20 show, with the
// widgets painted per frame counted; 1,000 visible widgets with fills, radii and borders; and
// 1,000 built-in icons, whose heap allocations beyond the list's own are counted.

#include <benchmark/benchmark.h>

#include <memory>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

constexpr float kWidth = 800.0f;
constexpr float kHeight = 600.0f;

vorla::Style sized(float width, float height) {
    vorla::Style style;
    style.layout.size = {vorla::StyleLength::px(width), vorla::StyleLength::px(height)};
    // Flex items may shrink to fit their container, so without this the 10,000 rows of 20 px,
    // 200,000 px in all, could be squeezed into the 400 px scroller instead of overflowing it.
    style.layout.flex_shrink = 0.0f;
    return style;
}

vorla::Style column(float width, float height) {
    vorla::Style style = sized(width, height);
    style.layout.flex_direction = vorla::StyleLayout::Direction::column;
    return style;
}

// Runs one frame from the root down, so the caller must have set a root and laid the page out
// first. The same list is passed in each time, which lets a caller warm it up with one frame
// before measuring.
void paint_frame(vorla::Ui& ui, vorla::PaintList& list) {
    list.clear();
    vorla::UiInternal::paint_state(ui).culling = vorla::CullingClip{true, vorla::Rect{0, 0, kWidth, kHeight}};
    ui.paint_widget(*ui.root(), list);
    // The clip lives in the Ui's own paint state, so it is put back to its default here and does
    // not outlast the frame.
    vorla::UiInternal::paint_state(ui).culling = vorla::CullingClip{};
}

// 10,000 rows of 20 pixels in a 400-pixel scroller: 20 rows show.
void BM_ScrollerOf10000Rows(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(column(kWidth, kHeight));
    // The scroller is shorter than the 600 px viewport on purpose: 400 / 20 gives 20 rows, while
    // the viewport alone has room for 30. A painted count near 30 would mean that rows were culled
    // against the viewport only.
    vorla::Style scrolling = column(kWidth, 400);
    scrolling.scroll_y = true;
    const vorla::WidgetId scroller = ui.panel(root, scrolling);
    vorla::Style row = sized(kWidth, 20);
    row.background = vorla::Rgba{0.2f, 0.2f, 0.2f, 1};
    row.divider_color = vorla::Rgba{0.4f, 0.4f, 0.4f, 1};
    row.divider_width = 1;
    for (int i = 0; i < 10000; ++i) ui.panel(scroller, row);
    (void)ui.layout(kWidth, kHeight);

    vorla::PaintList list;
    paint_frame(ui, list);
    // The counter keeps running across frames, so the value after the warm-up frame is the
    // baseline and only frames of the loop enter the average.
    const std::uint64_t before = ui.counters().painted_widgets;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        paint_frame(ui, list);
        benchmark::DoNotOptimize(list.data());
        ++frames;
    }
    state.counters["painted_per_frame"] =
        static_cast<double>(ui.counters().painted_widgets - before) / static_cast<double>(frames);
    state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_ScrollerOf10000Rows)->Unit(benchmark::kMicrosecond);

// 25 columns of 40 widgets, all in view.
template <class Add>
std::unique_ptr<vorla::Ui> grid(Add&& add) {
    auto ui = std::make_unique<vorla::Ui>(vorla::Fonts());
    vorla::Style page = sized(kWidth, kHeight);
    const vorla::WidgetId root = ui->set_root(page);
    for (int c = 0; c < 25; ++c) {
        // 25 columns of 32 px fill the 800 px width exactly, and 40 cells of 14 px take 560 of the
        // 600 px height, so a wider column or taller cell can push widgets out of view.
        const vorla::WidgetId col = ui->panel(root, column(32, kHeight));
        for (int r = 0; r < 40; ++r) add(*ui, col, r);
    }
    (void)ui->layout(kWidth, kHeight);
    return ui;
}

void BM_ThousandVisibleWidgets(benchmark::State& state) {
    const auto ui = grid([](vorla::Ui& ui, vorla::WidgetId col, int r) {
        vorla::Style cell = sized(30, 14);
        cell.background = vorla::Rgba{0.3f, 0.3f, 0.3f, 1};
        // Odd rows get the radii and border, even rows a plain fill: 20 of 40 in each column, so
        // 500 widgets of each sort.
        if (r % 2) {
            cell.corner_radii = vorla::CornerRadii{3, 3, 3, 3};
            cell.border_width = 1;
            cell.border_color = vorla::Rgba{1, 1, 1, 1};
        }
        ui.panel(col, cell);
    });
    vorla::PaintList list;
    paint_frame(*ui, list);
    const std::uint64_t before = ui->counters().painted_widgets;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        paint_frame(*ui, list);
        benchmark::DoNotOptimize(list.data());
        ++frames;
    }
    state.counters["painted_per_frame"] =
        static_cast<double>(ui->counters().painted_widgets - before) / static_cast<double>(frames);
}
BENCHMARK(BM_ThousandVisibleWidgets)->Unit(benchmark::kMicrosecond);

void BM_ThousandIcons(benchmark::State& state) {
    const auto ui = grid([](vorla::Ui& ui, vorla::WidgetId col, int) {
        ui.icon(col, vorla::IconSource::builtin(vorla::builtin_icons::chevron_right.text),
                sized(14, 14));
    });
    vorla::PaintList list;
    paint_frame(*ui, list);  // the list reaches its size once
    // One frame is counted apart from the timed loop, so the result is already per frame and needs
    // no division by the iterations.
    vorla::test::start_counting_allocations();
    paint_frame(*ui, list);
    const int allocations = vorla::test::stop_counting_allocations();
    for (auto _ : state) {
        paint_frame(*ui, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["allocations_per_frame"] = allocations;
    state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_ThousandIcons)->Unit(benchmark::kMicrosecond);

}  // namespace
