// *OnDisplay* tests run together under xvfb-run (see CMakeLists.txt).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "vorla-render/gpu_device.hpp"
#include "vorla-render/sdl_window_surface.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-ui/fonts.hpp"

// Last: Xlib's macros (None, Status) would shadow names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

namespace vorla {
namespace {

TEST(SdlWindowSurface, MakesACoreContextForAHiddenWindowOnDisplay) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    GpuInstance instance = create_gpu_instance(GpuPlatform::Sdl);
    ASSERT_EQ(instance.setup_error(), "");
    SDL_Window* window =
        SDL_CreateWindow("vorla test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        SdlWindowSurface surface(window);
        auto gpu = Gpu::create(std::move(instance), surface);
        ASSERT_TRUE(gpu) << gpu.error().format();
        EXPECT_NE(gpu->adapter->report().renderer.find("llvmpipe"), std::string::npos);
        EXPECT_TRUE(gpu->adapter->report().core_profile);
        EXPECT_GE(gpu->adapter->report().major * 10 + gpu->adapter->report().minor, 33);

        auto config = surface.default_configuration(*gpu->adapter, 64, 48);
        ASSERT_TRUE(config);
        surface.configure(gpu->device, *config);
        const SurfaceTexture texture = surface.acquire();
        ASSERT_EQ(texture.status, SurfaceStatus::Good);
        EXPECT_EQ(texture.frame->framebuffer, 0u);
        EXPECT_EQ(texture.frame->width, 64u);
        EXPECT_EQ(texture.frame->height, 48u);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        surface.present();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// Configured at the largest texture side, a wider drawable is no reason to configure again:
// were it outdated, the host would retry it every turn and never draw.
TEST(SdlWindowSurface, AWindowWiderThanTheLargestTextureDrawsItsClampedPartOnDisplay) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GpuInstance instance = create_gpu_instance(GpuPlatform::Sdl);
    ASSERT_EQ(instance.setup_error(), "");
    SDL_Window* probe = SDL_CreateWindow("vorla test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(probe, nullptr) << SDL_GetError();
    {
        SdlWindowSurface surface(probe);
        auto gpu = Gpu::create(std::move(instance), surface);
        ASSERT_TRUE(gpu) << gpu.error().format();
        const std::uint32_t side = gpu->device->limits().max_texture_dimension_2d;
        SDL_SetWindowSize(probe, static_cast<int>(side) + 64, 48);
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(probe, &width, &height);
        ASSERT_GT(width, static_cast<int>(side));

        const auto config = configure_surface(*gpu, surface, static_cast<std::uint32_t>(width), 48);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->width, side);
        for (int turn = 0; turn < 2; ++turn) {
            const SurfaceTexture texture = surface.acquire();
            ASSERT_EQ(texture.status, SurfaceStatus::Good) << "turn " << turn;
            EXPECT_EQ(texture.frame->width, side);
            surface.present();
        }
        // A drawable that changes size afterwards is outdated again.
        SDL_SetWindowSize(probe, 64, 48);
        EXPECT_EQ(surface.acquire().status, SurfaceStatus::Outdated);
    }
    SDL_DestroyWindow(probe);
    SDL_Quit();
}

// On Xvfb's software rasteriser a frame that changed a few pixels sends the window those
// alone, and the window shows them where they belong (GLX counts rows from the bottom).
TEST(SdlWindowSurface, AChangedPartIsShownAloneWhereItBelongsOnDisplay) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GpuInstance instance = create_gpu_instance(GpuPlatform::Sdl);
    ASSERT_EQ(instance.setup_error(), "");
    SDL_Window* window =
        SDL_CreateWindow("vorla test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    // On the connection the rasteriser puts its pixels through, so that they arrived first.
    Display* display = info.info.x11.display;
    const auto shown = [&](int x, int y) {
        XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return pixel;
    };
    {
        SdlWindowSurface context(window);
        auto gpu = Gpu::create(std::move(instance), context);
        ASSERT_TRUE(gpu) << gpu.error().format();
        auto made =
            SurfaceTarget::with_renderer(*gpu, std::make_unique<SdlWindowSurface>(window), 64, 48);
        ASSERT_TRUE(made);
        SurfaceTarget& target = made->target;
        Fonts fonts;
        const auto draw = [&](const PaintList& list) {
            const FontSystemGuard guard = fonts.lock();
            return target.render(*gpu, *made->renderer, list, guard, {0, 0, 0, 1});
        };
        const DrawCommand grey = DrawCommand::FilledRect{{0, 0, 64, 48}, {0.5f, 0.5f, 0.5f, 1}};
        ASSERT_EQ(draw({grey}), FrameOutcome::Drawn);
        EXPECT_TRUE(target.surface()->presents_parts());
        ASSERT_EQ(draw({grey, DrawCommand::FilledRect{{4, 30, 8, 8}, {1, 0, 0, 1}}}),
                  FrameOutcome::Drawn);
        ASSERT_FALSE(target.last_damage().whole);
        EXPECT_EQ(shown(6, 32), 0xff0000u);
        // Where rows counted from the top would have put it.
        EXPECT_EQ(shown(6, 12), 0x808080u);

        // A larger window shows all of its first frame, however few pixels later ones change.
        SDL_SetWindowSize(window, 96, 64);
        for (int turn = 0;
             turn < 100 && target.surface()->acquire().status != SurfaceStatus::Outdated; ++turn) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
        target.resize(*gpu, 96, 64);
        const DrawCommand larger = DrawCommand::FilledRect{{0, 0, 96, 64}, {0.5f, 0.5f, 0.5f, 1}};
        const DrawCommand corner = DrawCommand::FilledRect{{80, 50, 8, 8}, {0, 0, 1, 1}};
        ASSERT_EQ(draw({larger, corner}), FrameOutcome::Drawn);
        for (const float x : {4.0f, 8.0f, 12.0f})
            ASSERT_EQ(draw({larger, corner, DrawCommand::FilledRect{{x, 4, 2, 2}, {1, 0, 0, 1}}}),
                      FrameOutcome::Drawn);
        EXPECT_EQ(shown(84, 54), 0x0000ffu);
        EXPECT_EQ(shown(90, 10), 0x808080u);
        target.close(*made->renderer);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace vorla
