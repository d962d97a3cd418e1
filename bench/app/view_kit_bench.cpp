// The OLL case selection's pictures: 57 last-layer diagrams (35 widgets each, 1,995 in all)
// built by one rebuild into a fresh Ui.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "app/kit/view_kit.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

constexpr int case_count = 57;

// Sticker i of case c is 0 when bit i % 6 of c is set, otherwise 1 to 5. For case 5 (binary 101),
// stickers 0 and 2 are 0 and sticker 1 is 1 + 6 % 5 = 2. Cases stay below 64, so six bits give
// each its own pattern.
std::array<std::array<std::uint8_t, 21>, case_count> case_stickers() {
    std::array<std::array<std::uint8_t, 21>, case_count> all{};
    for (int c = 0; c < case_count; ++c)
        for (int i = 0; i < 21; ++i)
            all[c][i] = ((c >> (i % 6)) & 1) ? 0 : static_cast<std::uint8_t>(1 + (c + i) % 5);
    return all;
}

void BM_CasePicturesInAFreshUi(benchmark::State& state) {
    const auto stickers = case_stickers();
    const vorla::Fonts fonts;
    for (auto _ : state) {
        state.PauseTiming();
        auto ui = std::make_unique<vorla::Ui>(fonts);
        state.ResumeTiming();
        ui->rebuild([&](vorla::Ui& u) {
            const vorla::WidgetId root = u.set_root(vorla::Style{});
            for (const auto& faces : stickers)
                last_layer_diagram(u, root, faces, Orientation::identity(), true, 20);
        });
        benchmark::DoNotOptimize(ui->live_widgets());
        state.PauseTiming();
        // Destroyed here while the timer is paused; left to the end of the scope, the teardown
        // would be timed.
        ui.reset();
        state.ResumeTiming();
    }
    // Worked out, not counted: 57 * 35 = 1,995, without the root.
    state.counters["widgets"] = case_count * 35;
}
BENCHMARK(BM_CasePicturesInAFreshUi)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
