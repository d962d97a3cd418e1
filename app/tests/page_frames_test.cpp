// *OnDisplay* tests open a real SDL2 window and run under xvfb-run (see CMakeLists.txt).
// Every page is built, laid out and drawn by the renderer into the window; the frame is read
// back before it is shown and kept as page-frames/<page>.png in the build tree.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "app/tests/root_view_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/readback.hpp"
#include "vorla-render/sdl_window_surface.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-ui/theme.hpp"

namespace tarvolen {
namespace {

using namespace testing;

constexpr std::uint32_t width = 1000;
constexpr std::uint32_t height = 760;

// The window's surface, reading each frame back just before it is shown.
class ReadBackSurface final : public vorla::Surface {
  public:
    explicit ReadBackSurface(SDL_Window* window) : inner_(window) {}

    std::expected<std::unique_ptr<vorla::GlContext>, std::string> create_context(
        const vorla::GpuInstance& instance) override {
        return inner_.create_context(instance);
    }
    vorla::SurfaceCapabilities capabilities(const vorla::GpuAdapter& adapter) const override {
        return inner_.capabilities(adapter);
    }
    std::optional<vorla::SurfaceConfiguration> default_configuration(const vorla::GpuAdapter& adapter,
                                                                     std::uint32_t w,
                                                                     std::uint32_t h) const override {
        return inner_.default_configuration(adapter, w, h);
    }
    // The configuration is kept because present() is given no size and needs one for its read.
    void configure(const std::shared_ptr<vorla::GpuDevice>& device,
                   const vorla::SurfaceConfiguration& config) override {
        config_ = config;
        inner_.configure(device, config);
    }
    vorla::SurfaceTexture acquire() override { return inner_.acquire(); }
    // The read has to come before the inner present: once the buffers are swapped, the content of
    // the back buffer is undefined. The image is sized afresh from the last configuration, so a
    // resized surface needs nothing more here.
    void present() override {
        last.width = config_.width;
        last.height = config_.height;
        last.rgba.assign(std::size_t{4} * config_.width * config_.height, 0);
        std::vector<std::uint8_t> rows(last.rgba.size());
        // Rendering may have left another framebuffer bound for reading, so the window's own one,
        // number 0, is bound again.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(config_.width), static_cast<GLsizei>(config_.height), GL_RGBA,
                     GL_UNSIGNED_BYTE, rows.data());
        const std::size_t stride = std::size_t{4} * config_.width;
        // OpenGL hands rows over from the bottom up, while the image is stored from the top down.
        // At a height of 760, output row 0 is copied from row 759 of the read and output row 759
        // from row 0.
        for (std::uint32_t y = 0; y < config_.height; ++y)
            std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((config_.height - 1 - y) * stride), stride,
                        last.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride));
        inner_.present();
    }

    vorla::ReadbackImage last;

  private:
    vorla::SdlWindowSurface inner_;
    vorla::SurfaceConfiguration config_;
};

struct PageFrames : RootViewFixture {
    PageFrames() : RootViewFixture(vorla::Fonts::with_builtin_fonts()) {}

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("tarvolen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        auto surface = std::make_unique<ReadBackSurface>(window_);
        // The plain pointer is taken before the surface moves into the target, which owns it from
        // then on. It is how draw() gets at the frame, and it is valid only as long as the target
        // holds the surface.
        surface_ = surface.get();
        auto gpu = vorla::Gpu::create(vorla::create_gpu_instance(vorla::GpuPlatform::Sdl), *surface);
        ASSERT_TRUE(gpu) << gpu.error().format();
        // The frames are meant for Mesa's software renderer; on any other one the fixture stops
        // here, before a page is drawn.
        ASSERT_NE(gpu->adapter->report().renderer.find("llvmpipe"), std::string::npos);
        gpu_ = std::make_unique<vorla::Gpu>(std::move(*gpu));
        auto made = vorla::SurfaceTarget::with_renderer(*gpu_, std::move(surface), width, height);
        ASSERT_TRUE(made) << made.error().format();
        renderer_ = std::move(made->renderer);
        target_.emplace(std::move(made->target));
    }
    // This also runs when an assertion in SetUp gave up halfway, hence the checks on the target,
    // renderer and window. The order is the reverse of the creation: the target is closed while
    // its renderer still lives, the renderer goes before the GPU, and the window goes last before
    // SDL itself.
    void TearDown() override {
        if (target_ && renderer_) target_->close(*renderer_);
        renderer_.reset();
        gpu_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // Builds, lays out and draws the current page; answers the frame.
    const vorla::ReadbackImage& draw() {
        // State changes made by the test reach the frame through this rebuild, so a test sets the
        // page first and then calls draw().
        build();
        const auto laid = ui.layout(float{width}, float{height});
        EXPECT_TRUE(laid) << laid.error().format();
        const vorla::PaintList commands = ui.paint_frame();
        // The guard stays in scope until the function returns, so the fonts are locked for the
        // whole of the render call that uses them.
        const vorla::FontSystemGuard fonts = ui.lock_fonts();
        const auto drawn = target_->render(*gpu_, *renderer_, commands, fonts, ui.theme().palette.background);
        EXPECT_TRUE(drawn && *drawn == vorla::FrameOutcome::Drawn);
        // The reference points at the surface's single image, which the next draw() overwrites. A
        // test that compares two frames must copy the first.
        return surface_->last;
    }

    SDL_Window* window_ = nullptr;
    ReadBackSurface* surface_ = nullptr;
    std::unique_ptr<vorla::Gpu> gpu_;
    std::unique_ptr<vorla::Renderer> renderer_;
    std::optional<vorla::SurfaceTarget> target_;
};

// Channels are clamped and then rounded to the nearest byte, so 0.5 gives 127.5 and ends as 128.
// Alpha is fixed at 255 whatever the colour says, since the result is compared with opaque window
// pixels.
vorla::testing::Rgba8 bytes(vorla::Rgba color) {
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(color.r), byte(color.g), byte(color.b), 255};
}

TEST_F(PageFrames, EveryPageBuildsLaysOutAndDrawsOnDisplay) {
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // The timer and trainer must exist before their pages are built, and the timing page's store
    // is what the session is added to. The turns and the battery level give the pages something to
    // show beyond their empty state.
    with_timing();
    with_trainer();
    add_session(TimingPageProbe{*state.timing}.store(), "Warm-up", {9870, 11200});
    state.recent_turns.add({Face::R, TurnAmount::Clockwise});
    state.recent_turns.add({Face::U, TurnAmount::CounterClockwise});
    state.battery = 64;
    const std::filesystem::path folder = TARVOLEN_PAGE_FRAMES_DIR;
    std::filesystem::create_directories(folder);
    // The position in this list is cast to Page below, so the order has to follow the enum's
    // values. A name out of place would save a frame under the wrong page and expect the wrong tab
    // to be tinted.
    const std::array<std::string, 6> names = {"play", "timer", "trainer", "statistics", "analysis", "settings"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        state.page = static_cast<Page>(i);
        const vorla::ReadbackImage& frame = draw();
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        EXPECT_TRUE(vorla::testing::write_png((folder / (names[i] + ".png")).string(), frame));
        // The rail below its tabs; the current tab tinted, the others on the rail.
        const vorla::testing::Rgba8 bar = bytes(ui.theme().palette.bar);
        EXPECT_TRUE(vorla::testing::pixel_is(frame, 44, height - 10, bar, 2));
        for (std::size_t t = 0; t < names.size(); ++t) {
            // The rail's first two children are not tabs, so tab 0 is child 2 and tab 5 is child
            // 7.
            const vorla::Rect tab = ui.rect(child(rail(), 2 + t)).value();
            // A point 6 px in from the tab's corner shows its background rather than its icon or
            // text.
            const auto inside = frame.at(static_cast<std::uint32_t>(tab.x + 6), static_cast<std::uint32_t>(tab.y + 6));
            // The three channel differences are added up. A bar of 30, 30, 30 against 35, 36, 34
            // gives 5 + 6 + 4 = 15, enough for the current tab. Sums from 7 to 12 pass neither
            // check, which keeps a faint tint from counting as either state.
            const int apart = std::abs(inside[0] - bar[0]) + std::abs(inside[1] - bar[1]) + std::abs(inside[2] - bar[2]);
            if (t == i)
                EXPECT_GT(apart, 12) << "tab " << t;
            else
                EXPECT_LE(apart, 6) << "tab " << t;
        }
        // Text and icons were drawn: far more shades than the flat fills alone give.
        std::set<std::uint32_t> shades;
        // Red, green and blue are packed into one number per pixel so that the set counts distinct
        // colours; alpha is left out.
        for (std::size_t p = 0; p + 3 < frame.rgba.size(); p += 4)
            shades.insert(frame.rgba[p] << 16 | frame.rgba[p + 1] << 8 | frame.rgba[p + 2]);
        EXPECT_GT(shades.size(), 40u);
    }
}

}  // namespace
}  // namespace tarvolen
