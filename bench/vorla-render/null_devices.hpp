#pragma once
// Stand-ins for the renderer's benchmarks: a texture device that makes nothing and a
// rasteriser that answers the same small coverage mask for every glyph, so only the code
// being measured runs.

#include <optional>

#include "vorla-render/glyph_rasterizer.hpp"
#include "vorla-render/texture_device.hpp"

namespace vorla::bench {

class NullTextureDevice final : public TextureDevice {
  public:
    std::uint32_t max_texture_side() const override { return 16384; }
    unsigned create_texture(const TextureDesc&) override { return ++next_; }
    void write_texture(unsigned, TextureFormat, const TextureRegion&,
                       std::span<const std::uint8_t>) override {}
    void release_texture(unsigned) override {}
    unsigned create_image_sampler(ImageFilter) override { return ++next_; }
    void release_sampler(unsigned) override {}

  private:
    unsigned next_ = 0;
};

class MaskRasterizer final : public GlyphRasterizer {
  public:
    std::optional<RasterizedGlyph> rasterize(text::FontSystem&, const text::GlyphKey&) override {
        RasterizedGlyph glyph;
        glyph.width = 7;
        glyph.height = 10;
        glyph.pixels.assign(70, 128);
        return glyph;
    }
};

}  // namespace vorla::bench
