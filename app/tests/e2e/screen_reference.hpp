#pragma once
// Screenshots against references made once and checked by eye (app/tests/e2e/reference/).
// Masked rectangles (what is random or moves: scrambles, clocks, dates, the cube) are left
// out; a shot matches when at most 0.5 % of the other pixels differ by more than 16 in any
// channel. A mismatch writes the shot and a diff (differing pixels red, masks blue) into the
// test's folder. With TARVOLEN_E2E_MAKE_REFERENCES=1 a missing reference is written instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "vorla-render/readback.hpp"

namespace tarvolen::e2e {

// Window pixels x0..x1, y0..y1, half-open.
struct ScreenRect {
    std::uint32_t x0 = 0;
    std::uint32_t y0 = 0;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;
};

// `crop` of the shot (the whole shot when empty) against reference/<name>.png; masks are in
// window pixels.
::testing::AssertionResult matches_reference(const vorla::ReadbackImage& shot, const std::string& name,
                                             const std::filesystem::path& run_folder,
                                             std::span<const ScreenRect> masks = {},
                                             ScreenRect crop = {});

// reference/<name>.png; none when it is missing or unreadable.
std::optional<vorla::ReadbackImage> read_reference(const std::string& name);

// Whether the shot matches `reference`, writing nothing; what the crop shows may also sit up
// to `shift_down` pixels lower (below text that wraps to more lines).
bool quietly_matches(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& reference,
                     std::span<const ScreenRect> masks, ScreenRect crop, std::uint32_t shift_down = 0);

// Whether the figure in `crop` of the shot (what differs from the crop's top-left pixel, its
// background) looks like the figure in `reference`, whatever its place and size: both are
// cut into a grid of 16 x 16 cells over their bounds, and every cell's mean colour is within
// 40 per channel of the other's. For a picture that the layout moves and scales, such as the
// cube view beside text of varying length.
bool figure_matches(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& reference, ScreenRect crop);

// Whether any pixel of `region` differs between the two shots.
bool region_differs(const vorla::ReadbackImage& a, const vorla::ReadbackImage& b, ScreenRect region);

// `shot` against `expected`, by the same rule.
::testing::AssertionResult matches_image(const vorla::ReadbackImage& shot, const vorla::ReadbackImage& expected,
                                         const std::string& name, const std::filesystem::path& run_folder,
                                         std::span<const ScreenRect> masks = {});

}  // namespace tarvolen::e2e
