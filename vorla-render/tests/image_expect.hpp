#pragma once
// Comparisons of read-back pixels with a tolerance. A failing comparison writes the whole
// image as a PNG into the build tree (failed-images/<suite>.<test>.png) and names it in the
// failure message.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "vorla-render/readback.hpp"

namespace vorla::testing {

using Rgba8 = std::array<std::uint8_t, 4>;

// Pixels x0..x1, y0..y1, half-open.
struct PixelRegion {
    std::uint32_t x0 = 0;
    std::uint32_t y0 = 0;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;
};

// Every pixel of the region equals `expected` within `tolerance` per channel.
::testing::AssertionResult region_is(const ReadbackImage& image, PixelRegion region, Rgba8 expected,
                                     int tolerance = 1);
::testing::AssertionResult pixel_is(const ReadbackImage& image, std::uint32_t x, std::uint32_t y,
                                    Rgba8 expected, int tolerance = 1);
// Every pixel outside the region is `expected`.
::testing::AssertionResult outside_is(const ReadbackImage& image, PixelRegion region,
                                      Rgba8 expected, int tolerance = 1);

// Writes the image for the running test and answers the file's path.
std::string save_failed_image(const ReadbackImage& image);

bool write_png(const std::string& path, const ReadbackImage& image);

}  // namespace vorla::testing
