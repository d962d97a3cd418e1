/*
 * Compares read-back pixels with one expected colour and, on a mismatch, saves the image for
 * inspection. The public comparisons differ only in the predicate they hand to check(), which does
 * the scan; pixel_is goes through region_is. At the first pixel that is off, check() calls
 * save_failed_image, which derives a file name from the running test and leaves the encoding to
 * write_png.
 */
#include "vorla-render/tests/image_expect.hpp"

#include <fmt/format.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace vorla::testing {

namespace {

// The tolerance is inclusive and applies to alpha as well: with 1, the values 187 to 189 all match
// 188.
bool near(const Rgba8& got, const Rgba8& expected, int tolerance) {
    for (std::size_t c = 0; c < 4; ++c)
        if (std::abs(int{got[c]} - int{expected[c]}) > tolerance) return false;
    return true;
}

std::string text(const Rgba8& p) {
    return fmt::format("({}, {}, {}, {})", p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult check(const ReadbackImage& image, Rgba8 expected, int tolerance,
                                 const std::function<bool(std::uint32_t, std::uint32_t)>& in) {
    // Scans row by row and stops at the first mismatch, so a comparison writes at most one file.
    // Pixels beyond the image are not visited, and a predicate that selects none gives success.
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (!in(x, y)) continue;
            const Rgba8 got = image.at(x, y);
            if (!near(got, expected, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << text(got) << ", expected "
                       << text(expected) << " within " << tolerance << "; image written to "
                       << save_failed_image(image);
        }
    return ::testing::AssertionSuccess();
}

bool inside(PixelRegion r, std::uint32_t x, std::uint32_t y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

}  // namespace

::testing::AssertionResult region_is(const ReadbackImage& image, PixelRegion region, Rgba8 expected,
                                     int tolerance) {
    return check(image, expected, tolerance,
                 [&](std::uint32_t x, std::uint32_t y) { return inside(region, x, y); });
}

::testing::AssertionResult pixel_is(const ReadbackImage& image, std::uint32_t x, std::uint32_t y,
                                    Rgba8 expected, int tolerance) {
    // The region is half-open, so adding one to each coordinate covers exactly this pixel.
    return region_is(image, {x, y, x + 1, y + 1}, expected, tolerance);
}

::testing::AssertionResult outside_is(const ReadbackImage& image, PixelRegion region,
                                      Rgba8 expected, int tolerance) {
    return check(image, expected, tolerance,
                 [&](std::uint32_t x, std::uint32_t y) { return !inside(region, x, y); });
}

std::string save_failed_image(const ReadbackImage& image) {
    // Null when no test is running, hence the fallback name. Two failures in one test share a
    // name, so the later image replaces the earlier.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? fmt::format("{}.{}", test->test_suite_name(), test->name())
                            : std::string("outside-a-test");
    // Parameterized tests have slashes in their names, which would otherwise be taken for
    // directories.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path dir = VORLA_RENDER_FAILED_IMAGES_DIR;
    std::error_code error;
    // This overload reports through the error code instead of throwing. A directory that could not
    // be made shows up as a failed write below.
    std::filesystem::create_directories(dir, error);
    const std::string path = (dir / (name + ".png")).string();
    return write_png(path, image) ? path : path + " (could not be written)";
}

bool write_png(const std::string& path, const ReadbackImage& image) {
    // libpng's simplified API wants the struct zeroed and its version set before use.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, so the image must hold width * height * 4
    // bytes.
    const bool ok =
        png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

}  // namespace vorla::testing
