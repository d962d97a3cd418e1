// A lookup of a glyph already placed in the atlas: what every glyph of every frame costs
// once its bitmap is in the page. The texture device and the rasteriser are stand-ins;
// neither is reached on a hit.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/vorla-render/null_devices.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-ui/fonts.hpp"

namespace {

using namespace vorla;
using vorla::bench::MaskRasterizer;
using vorla::bench::NullTextureDevice;

void BM_PlacedGlyphHit(benchmark::State& state) {
    NullTextureDevice device;
    GlyphAtlas atlas(device, 1024, std::make_unique<MaskRasterizer>());
    Fonts fonts;
    auto guard = fonts.lock();
    // A screenful of distinct glyphs: faces, ids, sizes and subpixel bins.
    std::vector<text::GlyphKey> keys;
    for (std::uint32_t i = 0; i < 2000; ++i)
        keys.push_back({.face = i % 3,
                        .glyph = 30 + i % 400,
                        .size = 48 + 8 * (i / 400),
                        .subpixel_x = static_cast<std::uint8_t>(i % 4)});
    atlas.begin_frame();
    for (const text::GlyphKey& key : keys)
        atlas.glyph(guard, key);
    atlas.begin_frame();

    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(atlas.glyph(guard, keys[i]));
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_PlacedGlyphHit);

}  // namespace
