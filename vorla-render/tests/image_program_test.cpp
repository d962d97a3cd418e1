/*
 * Draws sRGB textures through the image program and checks the colours and orientation that come
 * out. Each test uploads texels with srgb_texture, stretches them over a quad from image_quad,
 * draws on a DrawHarness and compares what it reads back. The texture is declared after the
 * harness whose device made it, so it is destroyed first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/image_expect.hpp"

namespace vorla {
namespace {

using testing::DrawHarness;
using testing::region_is;

GlTexture srgb_texture(DrawHarness& harness, std::uint32_t width, std::uint32_t height,
                       std::span<const std::uint8_t> rgba) {
    GlTexture texture =
        harness.gpu().device->create_texture("test image", TextureFormat::Rgba8Srgb, width, height);
    harness.gpu().queue->write_texture(texture, TextureFormat::Rgba8Srgb, 0, 0, width, height,
                                       std::as_bytes(rgba));
    return texture;
}

// The UV range from 0 to 1 spreads the whole texture over the quad, whatever its size.
Instance image_quad(float x, float y, float w, float h, Float4 tint) {
    Instance quad = DrawHarness::rect(x, y, w, h, tint);
    quad.uv_min = {0, 0};
    quad.uv_max = {1, 1};
    return quad;
}

TEST(ImageProgram, AnSrgbTexelComesOutAsStoredOnEitherTargetNotConvertedTwice) {
    struct Case {
        ColorFormat target;
        Float4 tint;
        std::uint8_t expected;
    };
    // A missing encode would turn 188 into about 128, and a doubled one into about 223. The
    // half-alpha case gives 188 * 0.5 = 94 because the unorm target blends encoded values;
    // blending in linear light would give about 137.
    const Case cases[] = {
        {ColorFormat::Rgba8Unorm, {1, 1, 1, 1}, 188},      // linear 0.503, encoded again
        {ColorFormat::Rgba8UnormSrgb, {1, 1, 1, 1}, 188},  // the target encodes it
        {ColorFormat::Rgba8Unorm, {1, 1, 1, 0.5f}, 94},    // tint alpha over black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sRGB target " << is_srgb(c.target) << ", tint alpha " << c.tint.w);
        DrawHarness harness(TargetFormat{c.target, std::nullopt, 1}, 8, 8);
        // Opaque black gives the half-transparent quad a known backdrop and keeps the resulting
        // alpha at 255, as 0.5 + 1 * 0.5 = 1.
        harness.clear(0, 0, 0, 1);
        const std::array<std::uint8_t, 4> texel = {188, 188, 188, 255};
        const GlTexture image = srgb_texture(harness, 1, 1, texel);
        const Instance quad = image_quad(0, 0, 8, 8, c.tint);
        harness.draw_images({&quad, 1}, image);
        EXPECT_TRUE(
            region_is(harness.read(), {0, 0, 8, 8}, {c.expected, c.expected, c.expected, 255}));
    }
}

TEST(ImageProgram, TheFirstRowWrittenIsTheTopAtUvZero) {
    DrawHarness harness;
    // Four different colours, so a flip along either axis puts a wrong one into some corner.
    const std::array<std::uint8_t, 16> texels = {255, 0, 0,   255, 0,   255, 0,   255,  // top
                                                 0,   0, 255, 255, 255, 255, 255, 255};
    const GlTexture image = srgb_texture(harness, 2, 2, texels);
    const Instance quad = image_quad(0, 0, 20, 20, {1, 1, 1, 1});
    harness.draw_images({&quad, 1}, image);
    const ReadbackImage read = harness.read();
    // Corners sample one texel alone: clamped to the edge.
    EXPECT_TRUE(region_is(read, {0, 0, 3, 3}, {255, 0, 0, 255}));
    // Each texel covers 10 of the 20 pixels, which puts texel centres at 5 and 15. The checked
    // pixels lie beyond those centres, where filtering has no second texel to mix in.
    EXPECT_TRUE(region_is(read, {17, 0, 20, 3}, {0, 255, 0, 255}));
    EXPECT_TRUE(region_is(read, {0, 17, 3, 20}, {0, 0, 255, 255}));
    EXPECT_TRUE(region_is(read, {17, 17, 20, 20}, {255, 255, 255, 255}));
}

}  // namespace
}  // namespace vorla
