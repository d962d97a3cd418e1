// The confetti's figure: one paint of a burst in flight at 1000 x 760, mesh handed to the
// painter included (under 50 µs).

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/cube_view/confetti.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace tarvolen {
namespace {

void BM_ConfettiPaint(benchmark::State& state) {
    const vorla::Theme theme = vorla::Theme::default_theme();
    const vorla::Instant t0 = vorla::Instant{} + std::chrono::hours(1);
    Confetti confetti;
    confetti.start(t0);
    const vorla::PaintContext context{t0 + std::chrono::milliseconds(900), theme, 1.0f, false,
                                      false, false, vorla::WidgetId::none(), nullptr};
    vorla::PaintList list;
    list.reserve(1);
    bool keep_painting = false;
    for (auto _ : state) {
        list.clear();
        vorla::Painter painter(list, 1.0f, keep_painting);
        confetti.paint(painter, {0, 0, 1000, 760}, context);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ConfettiPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvolen
