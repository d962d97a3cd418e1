// After-layout motion: the upkeep steps between the focus repair and the control motion
// (fling, overscroll, refreshes, touch press, selection handles, tooltip) on a frame where
// none of them has anything to do, and one placement pass over 20 open popups anchored to
// rows of a page, each beside its own row.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace {

using vorla::bench::sized;

const vorla::Instant t0{std::chrono::seconds(1000)};

struct PopupPage {
    std::unique_ptr<vorla::Ui> ui = std::make_unique<vorla::Ui>(vorla::Fonts());

    explicit PopupPage(int popups) {
        vorla::Style column;
        column.layout.flex_direction = vorla::StyleLayout::Direction::column;
        const vorla::WidgetId root = ui->set_root(column);
        std::vector<vorla::WidgetId> rows;
        for (int r = 0; r < 40; ++r) rows.push_back(ui->panel(root, sized(300, 24)));
        for (int p = 0; p < popups; ++p) {
            vorla::Style style = sized(120, 80);
            vorla::PopupAnchor anchor;
            anchor.widget = rows[static_cast<std::size_t>(p * 2)];
            anchor.side = static_cast<std::uint8_t>(p % 4);
            anchor.arrow = true;
            style.anchor = anchor;
            ui->popup(vorla::StyleLength::px(0), vorla::StyleLength::px(0), style);
        }
        ui->set_frame_instant(t0);
        (void)ui->layout(1280, 960);
    }
};

void BM_IdleInputUpkeep(benchmark::State& state) {
    PopupPage page(0);
    vorla::Ui& ui = *page.ui;
    for (auto _ : state) vorla::UiInternal::input_upkeep(ui, t0);
}
BENCHMARK(BM_IdleInputUpkeep);

void BM_PlaceTwentyPopups(benchmark::State& state) {
    PopupPage page(20);
    for (auto _ : state) vorla::UiInternal::place_popovers(*page.ui);
}
BENCHMARK(BM_PlaceTwentyPopups);

}  // namespace
