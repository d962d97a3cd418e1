#include <benchmark/benchmark.h>

#include "vorla-ui/derived_theme.hpp"

namespace {

using namespace vorla;

// A light seed with dim status colours, so that each status search bisects.
void BM_FromAccent(benchmark::State& state) {
    ThemeSeed seed{.background = {0.97f, 0.96f, 0.94f, 1},
                   .foreground = {0.12f, 0.1f, 0.1f, 1},
                   .accent = {0.176f, 0.784f, 0.706f, 1}};
    seed.danger = Rgba{1, 0.6f, 0.6f, 1};
    seed.warning = Rgba{1, 0.9f, 0.5f, 1};
    seed.success = Rgba{0.6f, 1, 0.6f, 1};
    seed.info = Rgba{0.6f, 0.8f, 1, 1};
    for (auto _ : state) {
        Theme theme = Theme::from_accent(seed);
        benchmark::DoNotOptimize(theme.palette.accent_hover.r);
    }
}
BENCHMARK(BM_FromAccent)->Unit(benchmark::kMicrosecond);

}  // namespace
