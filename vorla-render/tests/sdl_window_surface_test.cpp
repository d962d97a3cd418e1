// *OnDisplay* tests run together under xvfb-run (see CMakeLists.txt).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "vorla-render/gpu_device.hpp"
#include "vorla-render/sdl_window_surface.hpp"
#include "vorla-render/surface_target.hpp"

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

}  // namespace
}  // namespace vorla
