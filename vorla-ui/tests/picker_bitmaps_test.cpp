/*
 * Samples single pixels of the colour picker's bitmaps and compares them with colours worked out
 * by hand. The bitmaps run row by row with four bytes a pixel: a field of 176 by 176, a hue strip
 * 16 wide and an alpha strip 16 high, where 0 to 175 along an axis stands for 0 to 1. The field is
 * drawn plain and gets its marker in a second step, while the strips are drawn with theirs.
 * Markers are white with dark edges.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/picker/picker_bitmaps.hpp"

namespace vorla {
namespace {

using Pixel = std::array<int, 4>;

// The bitmap does not carry its width, so the caller must give the right one, and nothing checks x
// and y.
Pixel at(const std::vector<std::uint8_t>& bitmap, std::uint32_t width, std::uint32_t x,
         std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {bitmap[i], bitmap[i + 1], bitmap[i + 2], bitmap[i + 3]};
}

constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel edge{20, 20, 20, 255};

TEST(PickerBitmaps, FieldIsSaturationAcrossAndValueDown) {
    struct Case {
        float hue;
        std::uint32_t x, y;
        Pixel pixel;
    };
    // Saturation is x / 175 and value 1 - y / 175. Row 35 gives value 0.8, and 0.8 × 255 = 204;
    // column 70 gives saturation 0.4, so green and blue are 0.6 × 255 = 153.
    const std::vector<std::uint8_t> red = ColorPicker::field_bitmap(0.0f);
    const std::vector<std::uint8_t> green = ColorPicker::field_bitmap(1.0f / 3.0f);
    for (const Case& c : {
             Case{0.0f, 0, 0, white},
             {0.0f, 175, 0, {255, 0, 0, 255}},
             {0.0f, 175, 35, {204, 0, 0, 255}},  // value 0.8
             {0.0f, 70, 0, {255, 153, 153, 255}},  // saturation 0.4
             {0.0f, 100, 175, {0, 0, 0, 255}},
             {1.0f / 3.0f, 175, 0, {0, 255, 0, 255}},
             {1.0f / 3.0f, 0, 35, {204, 204, 204, 255}},
         }) {
        EXPECT_EQ(at(c.hue == 0.0f ? red : green, 176, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }
}

TEST(PickerBitmaps, FieldMarkerIsAWhiteRingWithDarkEdgesClippedAtTheBorder) {
    // A 7 in every byte, alpha included, shows which pixels the marker wrote.
    const std::vector<std::uint8_t> plain(field_bytes, 7);
    // Saturation and value 0.5 put the centre at column and row trunc(87.5) = 87.
    const std::vector<std::uint8_t> marked = ColorPicker::mark_field(plain, 0.5f, 0.5f);
    struct Case {
        std::uint32_t x, y;
        Pixel pixel;
    };
    const Pixel untouched{7, 7, 7, 7};
    for (const Case& c : {
             Case{91, 87, white},      // distance 4
             {90, 90, white},          // 4.24
             {87, 83, white},
             {92, 87, edge},           // 5: 1 off the radius
             {84, 87, edge},           // 3
             {93, 87, untouched},      // 6
             {89, 87, untouched},      // 2
             {87, 87, untouched},      // the centre
             {94, 87, untouched},      // beyond the 6 px box
         }) {
        EXPECT_EQ(at(marked, 176, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }

    // The centre lies at (175, 175), so just the upper left quarter of the ring fits; the rest is
    // dropped.
    const std::vector<std::uint8_t> corner = ColorPicker::mark_field(plain, 1.0f, 0.0f);
    EXPECT_EQ(at(corner, 176, 171, 175), white);
    EXPECT_EQ(at(corner, 176, 175, 171), white);
    EXPECT_EQ(at(corner, 176, 175, 175), untouched);
}

TEST(PickerBitmaps, HueStripRunsOnceRoundWithItsMarkerRow) {
    const std::vector<std::uint8_t> at_red = ColorPicker::hue_bitmap(0.0f);
    EXPECT_EQ(at(at_red, 16, 0, 0), white);
    EXPECT_EQ(at(at_red, 16, 15, 1), edge);
    EXPECT_EQ(at(at_red, 16, 7, 175), (Pixel{255, 0, 0, 255})) << "the last row is red again";
    // 59 / 175 × 6 = 2.023, just past pure green at 2, and 0.023 × 255 rounds to a blue of 6.
    EXPECT_EQ(at(at_red, 16, 3, 59), (Pixel{0, 255, 6, 255})) << "hue 59/175";

    const std::vector<std::uint8_t> at_end = ColorPicker::hue_bitmap(1.0f);
    EXPECT_EQ(at(at_end, 16, 8, 175), white);
    EXPECT_EQ(at(at_end, 16, 8, 174), edge);
    // Hue 0 and hue 1 are the same red, yet the marker at 1 does not wrap round to the first row.
    EXPECT_EQ(at(at_end, 16, 8, 0), (Pixel{255, 0, 0, 255}));
}

TEST(PickerBitmaps, AlphaStripFadesTheColourInOverACheckerboard) {
    // The marker follows the second argument, not the colour's own alpha of 0.2, and the strip
    // still ends in full red. At column 6 a dark cell gives red 0.4 × 169/175 + 6/175 = 0.4206,
    // and times 255 that is 107.
    const std::vector<std::uint8_t> strip = ColorPicker::alpha_bitmap(Rgba{1, 0, 0, 0.2f}, 0.0f);
    struct Case {
        std::uint32_t x, y;
        Pixel pixel;
    };
    for (const Case& c : {
             Case{0, 0, white},  // the marker at alpha 0
             {1, 15, edge},
             {2, 0, {142, 139, 139, 255}},  // a light cell, 0.55, 2/175 of the way to red
             {6, 0, {107, 99, 99, 255}},    // a dark one, 0.4
             {6, 6, {144, 135, 135, 255}},  // light again
             {175, 9, {255, 0, 0, 255}},
         }) {
        EXPECT_EQ(at(strip, 176, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }
}

TEST(PickerBitmaps, InitialBitmapsShowRedAtTheTopLeftOnBlack) {
    const std::array<PickerBitmap, 3> bitmaps = ColorPicker::initial_bitmaps();
    struct Size {
        std::uint32_t width, height;
    };
    const Size sizes[] = {{176, 176}, {16, 176}, {176, 16}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bitmaps[i].width, sizes[i].width);
        EXPECT_EQ(bitmaps[i].height, sizes[i].height);
        EXPECT_EQ(bitmaps[i].pixels.size(), std::size_t{sizes[i].width} * sizes[i].height * 4);
    }
    EXPECT_EQ(at(bitmaps[0].pixels, 176, 4, 0), white) << "the field marker at the top-left";
    EXPECT_EQ(at(bitmaps[0].pixels, 176, 175, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(bitmaps[1].pixels, 16, 0, 0), white);
    EXPECT_EQ(at(bitmaps[2].pixels, 176, 175, 0), white) << "alpha 1";
    EXPECT_EQ(at(bitmaps[2].pixels, 176, 174, 0), edge);
    // Alpha 0 shows the light cell alone: 0.55 × 255 rounds to 140.
    EXPECT_EQ(at(bitmaps[2].pixels, 176, 0, 0), (Pixel{140, 140, 140, 255}));
}

}  // namespace
}  // namespace vorla
