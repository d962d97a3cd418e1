/*
 * Judges screenshots in two ways. The pixel way cuts a crop out of the shot and has compare count
 * differing pixels against a reference of the same size, be it a PNG from the reference folder or
 * another shot. The figure way, figure_matches, first finds the bounds of what stands out from the
 * background and then compares mean colours in a grid, so place and scale drop out. Images are
 * tightly packed RGBA rows throughout, and the index arithmetic depends on that.
 */
#include "app/tests/e2e/screen_reference.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "vorla-render/tests/image_expect.hpp"

namespace tarvolen::e2e {

namespace {

// The comparison is strict: a channel that is off by 16 still counts as equal, one off by 17 does
// not.
constexpr int channel_tolerance = 16;
// A crop of 290 x 36 has 10440 pixels, so without masks 52 may differ and 53 may not.
constexpr double allowed_share = 0.005;

std::optional<vorla::ReadbackImage> read_png(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    // The format has to be set between the two read calls: libpng converts to it, and
    // PNG_IMAGE_SIZE below computes the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    vorla::ReadbackImage image{.width = png.width, .height = png.height, .rgba = {}};
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for rows without padding, as the pixel offsets in compare expect.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return std::nullopt;
    return image;
}

// Does no bounds check of its own: `crop` must lie inside the shot with x0 <= x1 and y0 <= y1,
// since the unsigned subtractions would wrap otherwise.
vorla::ReadbackImage cropped(const vorla::ReadbackImage& shot, ScreenRect crop) {
    vorla::ReadbackImage out{.width = crop.x1 - crop.x0, .height = crop.y1 - crop.y0, .rgba = {}};
    out.rgba.reserve(std::size_t{out.width} * out.height * 4);
    for (std::uint32_t y = crop.y0; y < crop.y1; ++y) {
        // Four bytes per pixel: in a shot 1000 wide, the crop corner (112, 84) starts at byte (84
        // * 1000 + 112) * 4 = 336448.
        const auto row = shot.rgba.begin() + (std::size_t{y} * shot.width + crop.x0) * 4;
        out.rgba.insert(out.rgba.end(), row, row + std::size_t{out.width} * 4);
    }
    return out;
}

// The far edges are outside: a mask from x 112 to 616 covers columns 112 to 615.
bool masked(std::span<const ScreenRect> masks, std::uint32_t x, std::uint32_t y) {
    return std::ranges::any_of(masks, [&](const ScreenRect& m) {
        return x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1;
    });
}

// `part`, the `crop` of a shot, against `reference`; masks are in window pixels.
::testing::AssertionResult compare(const vorla::ReadbackImage& part, const vorla::ReadbackImage& reference,
                                   std::span<const ScreenRect> masks, ScreenRect crop, const std::string& name,
                                   const std::filesystem::path& run_folder, bool report = true) {
    // The pixel loop uses one offset for both images, so equal sizes are required before it runs.
    if (reference.width != part.width || reference.height != part.height)
        return ::testing::AssertionFailure() << name << ": the shot is " << part.width << " x "
                                             << part.height << ", the reference " << reference.width
                                             << " x " << reference.height;

    vorla::ReadbackImage diff = part;
    std::size_t compared = 0;
    std::size_t differing = 0;
    for (std::uint32_t y = 0; y < part.height; ++y) {
        for (std::uint32_t x = 0; x < part.width; ++x) {
            const std::size_t at = (std::size_t{y} * part.width + x) * 4;
            std::uint8_t* out = &diff.rgba[at];
            // x and y count from the crop's corner, so its origin is added to reach the window
            // pixels of the masks. Masked pixels are left out of `compared` as well, so a large
            // mask does not loosen the allowed share for the rest.
            if (masked(masks, x + crop.x0, y + crop.y0)) {
                out[0] /= 4, out[1] /= 4, out[2] = 160;
                continue;
            }
            ++compared;
            bool differs = false;
            // Red, green and blue only; a difference in alpha is ignored.
            for (int c = 0; c < 3; ++c)
                differs |= std::abs(int(part.rgba[at + c]) - int(reference.rgba[at + c])) > channel_tolerance;
            if (differs) {
                ++differing;
                out[0] = 255, out[1] = 0, out[2] = 0;
            } else {
                out[0] /= 3, out[1] /= 3, out[2] /= 3;
            }
        }
    }
    // Without the first test, masks that cover the whole crop would pass, as 0 <= 0 holds.
    if (compared > 0 && double(differing) <= allowed_share * double(compared))
        return ::testing::AssertionSuccess();
    // quietly_matches passes an empty name and folder, so this return must come before the paths
    // are built and written.
    if (!report) return ::testing::AssertionFailure();
    const std::filesystem::path shot_path = run_folder / (name + ".shot.png");
    const std::filesystem::path diff_path = run_folder / (name + ".diff.png");
    vorla::testing::write_png(shot_path.string(), part);
    vorla::testing::write_png(diff_path.string(), diff);
    return ::testing::AssertionFailure() << name << ": " << differing << " of " << compared
                                         << " pixels differ; see " << shot_path.string() << " and "
                                         << diff_path.string();
}

}  // namespace

::testing::AssertionResult matches_reference(const vorla::ReadbackImage& shot, const std::string& name,
                                             const std::filesystem::path& run_folder,
                                             std::span<const ScreenRect> masks, ScreenRect crop) {
    // A right edge of 0 marks the default crop, which stands for the whole shot.
    if (crop.x1 == 0) crop = {0, 0, shot.width, shot.height};
    // Has to come before cropped, which relies on these bounds.
    if (crop.x1 > shot.width || crop.y1 > shot.height || crop.x0 >= crop.x1 || crop.y0 >= crop.y1)
        return ::testing::AssertionFailure() << name << ": the crop is outside the shot";
    const vorla::ReadbackImage part = cropped(shot, crop);
    const std::filesystem::path reference_path =
        std::filesystem::path(TARVOLEN_E2E_REFERENCES) / (name + ".png");
    const std::optional<vorla::ReadbackImage> reference = read_png(reference_path);
    // read_png gives nothing both for a missing file and for one it cannot decode, so either case
    // lands here. Writing needs the variable to be exactly "1"; the cropped part is saved with its
    // masked areas unmarked.
    if (!reference) {
        const char* make = std::getenv("TARVOLEN_E2E_MAKE_REFERENCES");
        if (make && std::string(make) == "1" && vorla::testing::write_png(reference_path.string(), part))
            return ::testing::AssertionSuccess() << "wrote " << reference_path.string();
        return ::testing::AssertionFailure() << "no reference " << reference_path.string();
    }
    return compare(part, *reference, masks, crop, name, run_folder);
}

std::optional<vorla::ReadbackImage> read_reference(const std::string& name) {
    return read_png(std::filesystem::path(TARVOLEN_E2E_REFERENCES) / (name + ".png"));
}

bool quietly_matches(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& reference,
                     std::span<const ScreenRect> masks, ScreenRect crop, std::uint32_t shift_down) {
    if (crop.x1 == 0) crop = {0, 0, shot.width, shot.height};
    // Tries each offset from 0 down to `shift_down` and stops at the first match or at the bottom
    // of the shot. A crop with rows 380 to 410 and a shift of 80 is tried with tops 380 to 460.
    // The moved rectangle also goes to compare as the crop, so masks stay fixed to the window
    // while the crop slides.
    for (std::uint32_t dy = 0; dy <= shift_down && crop.y1 + dy <= shot.height; ++dy) {
        const ScreenRect moved{crop.x0, crop.y0 + dy, crop.x1, crop.y1 + dy};
        if (compare(cropped(shot, moved), reference, masks, moved, "", {}, false)) return true;
    }
    return false;
}

::testing::AssertionResult matches_image(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& expected,
                                         const std::string& name, const std::filesystem::path& run_folder,
                                         std::span<const ScreenRect> masks) {
    // With the whole shot as the crop the origin is (0, 0), so masks apply without an offset.
    return compare(shot, expected, masks, {0, 0, shot.width, shot.height}, name, run_folder);
}

namespace {

// The bounds of the pixels of `image` that differ from its top-left pixel.
ScreenRect figure_bounds(const vorla::ReadbackImage& image) {
    // The corner pixel must show background; if the figure reached it, the bounds would describe
    // the wrong area.
    const auto background = image.at(0, 0);
    // Starts inside out, so the first differing pixel sets all four edges. If none differs, x1
    // stays 0 and figure_matches rejects the result as too small.
    ScreenRect bounds{image.width, image.height, 0, 0};
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const auto pixel = image.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(int(pixel[c]) - int(background[c])) > channel_tolerance;
            if (!differs) continue;
            // The + 1 keeps the far edges half-open, like every ScreenRect.
            bounds = {std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x + 1),
                      std::max(bounds.y1, y + 1)};
        }
    return bounds;
}

constexpr std::uint32_t figure_cells = 16;

// The mean colour of each of the grid's cells over `bounds`, row by row.
std::vector<std::array<double, 3>> cell_means(const vorla::ReadbackImage& image, ScreenRect bounds) {
    std::vector<std::array<double, 3>> means(figure_cells * figure_cells, {0, 0, 0});
    std::vector<int> counts(means.size(), 0);
    const std::uint32_t width = bounds.x1 - bounds.x0;
    const std::uint32_t height = bounds.y1 - bounds.y0;
    for (std::uint32_t y = bounds.y0; y < bounds.y1; ++y)
        for (std::uint32_t x = bounds.x0; x < bounds.x1; ++x) {
            // Multiplying before dividing spreads the pixels evenly over the cells. With a width
            // of 100, offset 6 gives 96 / 100 = 0, offset 7 gives 112 / 100 = 1, and the last, 99,
            // gives 15, so the index stays inside the grid.
            const std::size_t cell = std::size_t{(y - bounds.y0) * figure_cells / height} * figure_cells +
                                     (x - bounds.x0) * figure_cells / width;
            const auto pixel = image.at(x, y);
            for (int c = 0; c < 3; ++c) means[cell][c] += pixel[c];
            ++counts[cell];
        }
    // The lower limit of 1 avoids a division by zero for a cell that received no pixel.
    for (std::size_t i = 0; i < means.size(); ++i)
        for (double& channel : means[i]) channel /= std::max(counts[i], 1);
    return means;
}

}  // namespace

bool figure_matches(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& reference, ScreenRect crop) {
    if (crop.x1 > shot.width || crop.y1 > shot.height) return false;
    const vorla::ReadbackImage part = cropped(shot, crop);
    const ScreenRect seen = figure_bounds(part);
    const ScreenRect wanted = figure_bounds(reference);
    const auto big_enough = [](ScreenRect r) {
        // Adds to the near edge instead of subtracting, because the inside-out bounds of an empty
        // figure would wrap to a huge unsigned size. At 16 pixels or more per side, every cell
        // holds at least one pixel.
        return r.x1 >= r.x0 + figure_cells && r.y1 >= r.y0 + figure_cells;
    };
    if (!big_enough(seen) || !big_enough(wanted)) return false;
    // Each image is averaged over its own bounds, so cell i covers the same part of the figure in
    // both, even at different sizes.
    const auto shown = cell_means(part, seen);
    const auto expected = cell_means(reference, wanted);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(shown[i][c] - expected[i][c]) > 40) return false;
    return true;
}

// Exact, with no tolerance, unlike the reference checks: one slightly changed pixel is enough. The
// region must lie inside both shots.
bool region_differs(const vorla::ReadbackImage& a, const vorla::ReadbackImage& b, ScreenRect region) {
    for (std::uint32_t y = region.y0; y < region.y1; ++y)
        for (std::uint32_t x = region.x0; x < region.x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return true;
    return false;
}

}  // namespace tarvolen::e2e
