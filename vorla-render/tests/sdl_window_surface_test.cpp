// *OnDisplay* tests run together under xvfb-run (see CMakeLists.txt).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "vorla-render/gpu_device.hpp"
#include "vorla-render/sdl_window_surface.hpp"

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

}  // namespace
}  // namespace vorla
