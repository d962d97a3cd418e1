#pragma once
// A glyph atlas over the fake texture device with a scripted rasteriser: glyph ids name
// bitmaps the test sets up, and every rasterisation is counted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/glyph_rasterizer.hpp"
#include "vorla-render/tests/fake_texture_device.hpp"
#include "vorla-ui/fonts.hpp"

namespace vorla::testing {

class ScriptedRasterizer final : public GlyphRasterizer {
  public:
    std::optional<RasterizedGlyph> rasterize(text::FontSystem&,
                                             const text::GlyphKey& key) override {
        ++calls[key.glyph];
        auto it = glyphs.find(key.glyph);
        if (it == glyphs.end()) return std::nullopt;
        return it->second;
    }

    // Missing ids rasterise to nothing.
    std::map<std::uint32_t, RasterizedGlyph> glyphs;
    std::map<std::uint32_t, int> calls;
};

// A coverage mask whose bytes count up from `first`.
inline RasterizedGlyph mask_glyph(std::uint32_t width, std::uint32_t height, std::int32_t left = 0,
                                  std::int32_t top = 0, std::uint8_t first = 1) {
    RasterizedGlyph glyph;
    glyph.left = left;
    glyph.top = top;
    glyph.width = width;
    glyph.height = height;
    glyph.pixels.resize(std::size_t{width} * height);
    for (std::size_t i = 0; i < glyph.pixels.size(); ++i)
        glyph.pixels[i] = static_cast<std::uint8_t>(first + i);
    return glyph;
}

inline RasterizedGlyph color_glyph(std::uint32_t width, std::uint32_t height,
                                   GlyphSource source = GlyphSource::ColorBitmap,
                                   std::vector<std::uint8_t> rgba = {}) {
    RasterizedGlyph glyph{.width = width,
                          .height = height,
                          .content = GlyphContent::Color,
                          .source = source,
                          .pixels = std::move(rgba)};
    glyph.pixels.resize(std::size_t{width} * height * 4, 200);
    return glyph;
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline text::GlyphKey key_of(std::uint32_t glyph) {
    return text::GlyphKey{.face = 0, .glyph = glyph, .size = 64};
}

struct AtlasFixture {
    explicit AtlasFixture(std::uint32_t max_side = 16384)
        : device(max_side),
          raster(new ScriptedRasterizer),
          atlas(device, 1024, std::unique_ptr<GlyphRasterizer>(raster)) {}

    AtlasEntry glyph(std::uint32_t id) {
        auto guard = fonts.lock();
        return atlas.glyph(guard, key_of(id));
    }

    // One frame: begin, look up, and look up again after every page growth. Answers the side
    // of the page of `kind` after each growth.
    std::vector<std::uint32_t> frame(const std::function<void()>& lookups,
                                     AtlasPageKind kind = AtlasPageKind::Coverage) {
        std::vector<std::uint32_t> sides;
        RebuiltPages rebuilt = atlas.begin_frame();
        lookups();
        while (atlas.grow_full_pages(rebuilt)) {
            sides.push_back(kind == AtlasPageKind::Coverage ? atlas.coverage().side
                                                            : atlas.color()->side);
            lookups();
        }
        return sides;
    }

    void idle_frames(int n) {
        for (int i = 0; i < n; ++i)
            frame([] {});
    }

    FakeTextureDevice device;
    ScriptedRasterizer* raster;
    GlyphAtlas atlas;
    Fonts fonts;
};

}  // namespace vorla::testing
