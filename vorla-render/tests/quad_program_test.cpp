/*
 * Draws instances with the quad program into a harness target and compares the pixels read back,
 * from colour encoding and plain fills to borders, line segments, shadows and multisampled edges.
 * Helpers build the instances, draw_quads draws them and read returns the image. The instance's
 * mode decides what its fields mean: border is a border width, half a line's width or a blur, and
 * shape holds either two end points or a rectangle. Many expected values follow from pixel centres
 * lying at half coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/image_expect.hpp"

namespace vorla {
namespace {

using testing::DrawHarness;
using testing::outside_is;
using testing::pixel_is;
using testing::region_is;
using testing::Rgba8;

constexpr Float4 white4{1, 1, 1, 1};
constexpr Float4 red4{1, 0, 0, 1};
constexpr Float4 green4{0, 1, 0, 1};
// Alpha is 0 as well: this is what a pixel holds when nothing was drawn on it and the test did not
// clear to an opaque colour.
constexpr Rgba8 black8{0, 0, 0, 0};
constexpr Rgba8 white8{255, 255, 255, 255};
constexpr Rgba8 red8{255, 0, 0, 255};
constexpr Rgba8 green8{0, 255, 0, 255};

// Adds up red as a fraction of full over the rows y0 up to but not including y1. For white on
// transparent black that is the covered area in pixels, with partly covered edge pixels counted by
// their share.
float red_sum(const ReadbackImage& image, std::uint32_t y0, std::uint32_t y1) {
    float sum = 0;
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            sum += image.at(x, y)[0] / 255.0f;
    return sum;
}

TEST(QuadProgram, ColoursReachTheBlenderAsSrgbOnPlainTargetsAndLinearWithParamsX) {
    struct Case {
        TargetFormat format;
        float params_x;
        Float4 color;
        std::uint8_t expected;
    };
    const TargetFormat srgb{ColorFormat::Rgba8UnormSrgb, std::nullopt, 1};
    // With params.x at 1 the shader turns 0.5 into the linear 0.214. A plain target stores that as
    // 55, while an sRGB target encodes it back to 0.5, or 128. White at half alpha over black
    // blends to a linear 0.5, which encodes to about 0.735, or 188.
    const Case cases[] = {
        {{}, 0, {0.5f, 0.5f, 0.5f, 1}, 128},
        {{}, 1, {0.5f, 0.5f, 0.5f, 1}, 55},  // 0.214 stored unencoded
        {{}, 0, {1, 1, 1, 0.5f}, 128},       // blended on encoded values
        {srgb, 1, {0.5f, 0.5f, 0.5f, 1}, 128},
        {srgb, 1, {1, 1, 1, 0.5f}, 188},  // blended on linear values, then encoded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sRGB target " << is_srgb(c.format.color) << ", params.x " << c.params_x);
        DrawHarness harness(c.format, 8, 8);
        // Set by hand so that a plain target can also be drawn with linear colours, as the second
        // case needs.
        harness.screen.params.x = c.params_x;
        // An opaque background gives the translucent cases a known colour to blend with and keeps
        // the resulting alpha at 255.
        harness.clear(0, 0, 0, 1);
        const Instance quad = DrawHarness::rect(0, 0, 8, 8, c.color);
        harness.draw_quads({&quad, 1});
        EXPECT_TRUE(
            region_is(harness.read(), {0, 0, 8, 8}, {c.expected, c.expected, c.expected, 255}));
    }
}

TEST(QuadProgram, AFillWithoutRadiiOrBorderCoversExactlyItsPixels) {
    // The second format adds a depth-stencil attachment, which must not change which pixels the
    // fill covers.
    const TargetFormat formats[] = {
        {}, {ColorFormat::Rgba8Unorm, DepthStencilFormat::Depth24Stencil8, 1}};
    for (const TargetFormat& format : formats) {
        SCOPED_TRACE(format.depth_stencil ? "with depth-stencil" : "colour only");
        DrawHarness harness(format);
        const Instance quad = DrawHarness::rect(10, 10, 20, 20, white4);
        harness.draw_quads({&quad, 1});
        const ReadbackImage image = harness.read();
        EXPECT_TRUE(region_is(image, {10, 10, 30, 30}, white8, 0));
        EXPECT_TRUE(outside_is(image, {10, 10, 30, 30}, black8, 0));
    }
}

TEST(QuadProgram, DrawsOnlyTheInstancesOfItsRange) {
    DrawHarness harness;
    const Instance quads[] = {DrawHarness::rect(0, 0, 10, 10, red4),
                              DrawHarness::rect(10, 10, 10, 10, green4),
                              DrawHarness::rect(20, 20, 10, 10, white4)};
    // The range is a first index and an end, so 1, 2 draws the green quad alone. Taken as a start
    // and a count it would draw the white one too, and the check outside would fail.
    harness.draw_quads(quads, 1, 2);
    const ReadbackImage image = harness.read();
    EXPECT_TRUE(region_is(image, {10, 10, 20, 20}, green8, 0));
    EXPECT_TRUE(outside_is(image, {10, 10, 20, 20}, black8, 0));
}

// A green 20 x 20 fill with a red border 4 wide, so the inside runs from 14 to 26. A side of 1
// draws its border, and a side of 0 leaves it open.
Instance bordered(Float4 sides) {
    Instance quad = DrawHarness::rect(10, 10, 20, 20, green4);
    quad.border = 4;
    quad.border_color = red4;
    quad.sides = sides;
    return quad;
}

TEST(QuadProgram, ABorderIsDrawnOnlyOnItsSidesAndAnOpenSideKeepsTheFill) {
    DrawHarness harness;
    const Instance quad = bordered({1, 1, 0, 1});  // top, right, bottom, left
    harness.draw_quads({&quad, 1});
    const ReadbackImage image = harness.read();
    // The bands stop short of the 4 x 4 corners, where two sides compete for a pixel; the next
    // test looks at those.
    EXPECT_TRUE(region_is(image, {14, 10, 26, 14}, red8)) << "top band";
    EXPECT_TRUE(region_is(image, {26, 14, 30, 26}, red8)) << "right band";
    EXPECT_TRUE(region_is(image, {10, 14, 14, 26}, red8)) << "left band";
    EXPECT_TRUE(region_is(image, {14, 26, 26, 30}, green8)) << "bottom band";
    EXPECT_TRUE(region_is(image, {14, 14, 26, 26}, green8)) << "inside";
    EXPECT_TRUE(outside_is(image, {10, 10, 30, 30}, black8));
}

TEST(QuadProgram, AtACornerTieTheLeftEdgeDecidesThenRightThenTopThenBottom) {
    // The pixels (11, 11), (28, 11), (11, 28), (28, 28) lie 1.5 from both edges of their corner.
    struct Case {
        Float4 sides;
        Rgba8 top_left, top_right, bottom_left, bottom_right;
    };
    // In the third case only the left side is drawn: both left corners go to the left edge and are
    // red, both right corners go to the open right edge and keep the fill. The fourth case is its
    // mirror image in colour.
    const Case cases[] = {
        {{1, 0, 1, 0}, green8, green8, green8, green8},  // left and right open
        {{0, 1, 0, 1}, red8, red8, red8, red8},          // only left and right drawn
        {{0, 0, 0, 1}, red8, green8, red8, green8},
        {{1, 1, 1, 0}, green8, red8, green8, red8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sides " << c.sides.x << c.sides.y << c.sides.z << c.sides.w);
        DrawHarness harness;
        const Instance quad = bordered(c.sides);
        harness.draw_quads({&quad, 1});
        const ReadbackImage image = harness.read();
        EXPECT_TRUE(pixel_is(image, 11, 11, c.top_left));
        EXPECT_TRUE(pixel_is(image, 28, 11, c.top_right));
        EXPECT_TRUE(pixel_is(image, 11, 28, c.bottom_left));
        EXPECT_TRUE(pixel_is(image, 28, 28, c.bottom_right));
    }
}

// Builds the quad that encloses a segment, with one pixel more than half the width on every side
// so that the soft edge and the round ends are not cut off.
Instance segment(Float2 a, Float2 b, float half_width, Float4 color) {
    const float pad = half_width + 1;
    Instance line =
        DrawHarness::rect(std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, 0, 0, color);
    // Measured from pos, which therefore has to be set first. Both ends at 20 with a half width of
    // 3 give a pad of 4, a pos of 16 and a size of 20 + 4 - 16 = 8.
    line.size = {std::max(a.x, b.x) + pad - line.pos.x, std::max(a.y, b.y) + pad - line.pos.y};
    line.border = half_width;
    line.shape = {a.x, a.y, b.x, b.y};
    line.mode = instance_line_segment;
    return line;
}

TEST(QuadProgram, ASegmentWithCoincidentEndsIsARoundDotOfTwiceTheHalfWidth) {
    DrawHarness harness;
    const Instance dot = segment({20, 20}, {20, 20}, 3, white4);
    harness.draw_quads({&dot, 1});
    const ReadbackImage image = harness.read();
    // The centres of row 19 lie half a pixel from the middle, where the chord is 2 * sqrt(9 -
    // 0.25), about 5.92, hence the tolerance.
    EXPECT_NEAR(red_sum(image, 19, 20), 6.0f, 0.4f) << "diameter along a row through the centre";
    EXPECT_NEAR(red_sum(image, 0, 40), 28.27f, 1.0f) << "area of a disc of radius 3";
    // This pixel's centre is about 3.54 from the dot's centre, so more than half a pixel outside
    // the radius of 3.
    EXPECT_TRUE(pixel_is(image, 17, 17, black8)) << "a square would cover its corner";
    EXPECT_TRUE(pixel_is(image, 19, 19, white8));
}

TEST(QuadProgram, TranslucentPolylineSegmentsBlendEveryPixelOfTheirJointOnce) {
    DrawHarness harness;
    harness.clear(0, 0, 0, 1);
    const Float4 half_white{1, 1, 1, 0.5f};
    Instance first = segment({10, 20}, {30, 20}, 3, half_white);
    // For a segment, radius and sides describe its neighbours. The second radius value marks one
    // at the end point, whose far end is in the last two values of sides; the second instance uses
    // the first values for the neighbour at its start.
    first.radius = {0, 1, 0, 0};
    first.sides = {0, 0, 30, 35};
    Instance second = segment({30, 20}, {30, 35}, 3, half_white);
    second.radius = {1, 0, 0, 0};
    second.sides = {10, 20, 0, 0};
    const Instance line[] = {first, second};
    harness.draw_quads(line);
    const ReadbackImage image = harness.read();

    // One blend of half white over black gives 128, a second would give about 191. Stepping by 4
    // reads the red byte of each pixel.
    std::uint8_t brightest = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        brightest = std::max(brightest, image.rgba[i]);
    EXPECT_LE(brightest, 129) << "a pixel was blended twice";
    const Rgba8 once{128, 128, 128, 255};
    EXPECT_TRUE(pixel_is(image, 31, 18, once)) << "equidistant from both: the first takes it";
    EXPECT_TRUE(pixel_is(image, 30, 20, once));
    EXPECT_TRUE(pixel_is(image, 20, 20, once));
    EXPECT_TRUE(pixel_is(image, 30, 30, once));
}

TEST(QuadProgram, AShadowOfBlurZeroIsHardWithItsOutlineAtHalfStrength) {
    DrawHarness harness;
    Instance shadow = DrawHarness::rect(5, 5, 30, 30, white4);
    // For a shadow, shape is a position and a size, here 10.5 to 30.5 both ways. The quad from 5
    // to 35 is larger, so the pixels just outside the outline are shaded too and must come out
    // empty.
    shadow.shape = {10.5f, 10.5f, 20, 20};
    shadow.border = 0;
    shadow.mode = instance_shadow;
    harness.draw_quads({&shadow, 1});
    const ReadbackImage image = harness.read();
    const Rgba8 half{128, 128, 128, 128};  // half coverage over transparent black
    // Pixel centres 10.5 and 30.5 lie on the outline.
    EXPECT_TRUE(pixel_is(image, 9, 20, black8));
    EXPECT_TRUE(pixel_is(image, 10, 20, half));
    EXPECT_TRUE(region_is(image, {11, 11, 30, 30}, white8));
    EXPECT_TRUE(pixel_is(image, 30, 20, half));
    EXPECT_TRUE(pixel_is(image, 20, 10, half));
    EXPECT_TRUE(pixel_is(image, 31, 20, black8));
}

TEST(QuadProgram, OnAMultisampledTargetQuadEdgesSnapToPixelEdges) {
    const TargetFormat multisampled{ColorFormat::Rgba8Unorm, std::nullopt, 4};
    {
        DrawHarness harness(multisampled);
        // Left as they are, the edges at 10.3 and 30.3 would cover some samples of pixels 10 and
        // 30 and blur both sides. Snapped, they lie at 10 and 30.
        const Instance quad = DrawHarness::rect(10.3f, 10.3f, 20, 20, white4);
        harness.draw_quads({&quad, 1});
        const ReadbackImage image = harness.read();
        EXPECT_TRUE(region_is(image, {10, 10, 30, 30}, white8));
        EXPECT_TRUE(outside_is(image, {10, 10, 30, 30}, black8));
    }
    {
        DrawHarness harness(multisampled);
        // Both vertical edges start at 10.3 and snap to the same place, so no pixel may be
        // covered; snapping must not widen an empty quad to a pixel.
        const Instance quad = DrawHarness::rect(10.3f, 10.3f, 0, 20, white4);
        harness.draw_quads({&quad, 1});
        EXPECT_TRUE(outside_is(harness.read(), {}, black8, 0)) << "a quad of width 0";
    }
}

}  // namespace
}  // namespace vorla
