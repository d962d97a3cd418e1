// The cube view's mesh drawn by the real renderer (EGL surfaceless, Mesa's software
// rasteriser) and read back: the colours land where the stickers are projected. A failing
// check writes the frame as a PNG into the build tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/cube_view/cube_view.hpp"
#include "app/cube_view/mesh_command.hpp"
#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/readback.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace tarvolen {
namespace {

using vorla::ReadbackImage;
using vorla::testing::Rgba8;

constexpr std::uint32_t side = 400;
using vorla::testing::t0;

// One window-sized offscreen target of the renderer, as the host draws a window.
class CubeReadback : public ::testing::Test {
  protected:
    CubeReadback() {
        auto surface = std::make_unique<vorla::OffscreenSurface>();
        offscreen_ = surface.get();
        gpu_ = std::make_unique<vorla::Gpu>(vorla::testing::headless_gpu(*surface));
        auto made = vorla::SurfaceTarget::with_renderer(*gpu_, std::move(surface), side, side);
        if (!made) vorla::broken_invariant("a test window configures: " + made.error().format());
        renderer_ = std::move(made->renderer);
        target_.emplace(std::move(made->target));
    }

    // The frame the view paints at t0, handed to the renderer as its one mesh command.
    ReadbackImage draw(const CubeView& view) {
        CubeFrame frame;
        view.paint_frame({0, 0, float{side}, float{side}}, t0, frame);
        const vorla::PaintList list{mesh_command(frame.mesh)};
        auto guard = fonts_.lock();
        const auto outcome = target_->render(*gpu_, *renderer_, list, guard, {0, 0, 0, 1});
        if (!outcome || *outcome != vorla::FrameOutcome::Drawn)
            vorla::broken_invariant("a test frame is drawn");
        return vorla::read_back(offscreen_->frame());
    }

    vorla::OffscreenSurface* offscreen_ = nullptr;
    std::unique_ptr<vorla::Gpu> gpu_;
    std::unique_ptr<vorla::Renderer> renderer_;
    std::optional<vorla::SurfaceTarget> target_;
    vorla::Fonts fonts_;
};

// Where a cube-space point of the default view lands in the 400 x 400 frame.
Vec2 projected(Vec3 point) {
    const Vec3 p = VIEW_TILT.rotate(point);
    const float k = float{side} * 0.47f * 7.4f / 2.6f;
    const float centre = float{side} / 2;
    return {centre + p.x * k / (10 - p.z), centre - p.y * k / (10 - p.z)};
}

bool dominant(const Rgba8& p, int channel) {
    for (int c = 0; c < 3; ++c)
        if (c != channel && p[channel] < p[c] + 40) return false;
    return true;
}

bool white(const Rgba8& p) {
    return std::min({p[0], p[1], p[2]}) > 150 && std::max({p[0], p[1], p[2]}) -
                                                         std::min({p[0], p[1], p[2]}) < 30;
}

bool teal(const Rgba8& p) { return p[1] > p[0] + 60 && p[2] > p[0] + 60; }

// Red and green both well above blue, green not far below red (orange's is).
bool yellow(const Rgba8& p) { return p[0] > p[2] + 80 && p[1] > p[2] + 80 && p[1] * 10 > p[0] * 7; }

::testing::AssertionResult reads(const ReadbackImage& image, Vec3 point,
                                 const std::function<bool(const Rgba8&)>& colour,
                                 const std::string& what) {
    const Vec2 at = projected(point);
    const Rgba8 p = image.at(static_cast<std::uint32_t>(std::lround(at.x)),
                             static_cast<std::uint32_t>(std::lround(at.y)));
    if (colour(p)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << at.x << ", " << at.y << ") is (" << int{p[0]} << ", " << int{p[1]} << ", "
           << int{p[2]} << "), not " << what << "; image written to "
           << vorla::testing::save_failed_image(image);
}

TEST_F(CubeReadback, FaceCentresShowTheirColours) {
    const ReadbackImage image = draw(CubeView{CubeLook{}});
    EXPECT_TRUE(reads(image, {0, 0, 1.502f}, [](const Rgba8& p) { return dominant(p, 1); },
                      "green-dominant (F)"));
    EXPECT_TRUE(reads(image, {1.502f, 0, 0}, [](const Rgba8& p) { return dominant(p, 0); },
                      "red-dominant (R)"));
    // U's centre carries the logo.
    EXPECT_TRUE(reads(image, {0, 1.502f, 0},
                      [](const Rgba8& p) { return white(p) || teal(p); }, "white or teal (U)"));
}

TEST_F(CubeReadback, AnRTurnBringsDsColourToTheFront) {
    CubeView view{CubeLook{}};
    CubieCube state = CubieCube::solved();
    state.apply_move(TurnAmount::Clockwise, Face::R);
    view.show_state(state);
    const ReadbackImage image = draw(view);
    EXPECT_TRUE(reads(image, {1, 0, 1.502f}, yellow, "yellow (F of cubie (1, 0, 1))"));
    // Its neighbour on the F face stays green.
    EXPECT_TRUE(reads(image, {0, 0, 1.502f}, [](const Rgba8& p) { return dominant(p, 1); },
                      "green-dominant (F)"));
}

}  // namespace
}  // namespace tarvolen
