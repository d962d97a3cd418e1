#include <benchmark/benchmark.h>

#include <cstddef>

#include "vorla-ui/picker/color_picker.hpp"

namespace {

using namespace vorla;

ColorPicker drawn_picker() {
    ColorPicker picker(Rgba{0.2f, 0.6f, 0.4f, 1.0f}, {ImageId{1, 1}, ImageId{2, 1}, ImageId{3, 1}},
                       Point{});
    picker.bitmap_updates();
    return picker;
}

// Every call after a new hue: the field of that hue, its marker, the hue and alpha strips.
void BM_BitmapUpdatesAfterHueChange(benchmark::State& state) {
    ColorPicker picker = drawn_picker();
    std::size_t step = 0;
    for (auto _ : state) {
        picker.hue = static_cast<float>(++step % 100) / 100.0f;
        benchmark::DoNotOptimize(picker.bitmap_updates().data());
    }
}
BENCHMARK(BM_BitmapUpdatesAfterHueChange)->Unit(benchmark::kMicrosecond);

// Every call after a new saturation: the cached field marked again and the alpha strip.
void BM_BitmapUpdatesAfterSaturationChange(benchmark::State& state) {
    ColorPicker picker = drawn_picker();
    std::size_t step = 0;
    for (auto _ : state) {
        picker.saturation = static_cast<float>(++step % 100) / 100.0f;
        benchmark::DoNotOptimize(picker.bitmap_updates().data());
    }
}
BENCHMARK(BM_BitmapUpdatesAfterSaturationChange)->Unit(benchmark::kMicrosecond);

}  // namespace
