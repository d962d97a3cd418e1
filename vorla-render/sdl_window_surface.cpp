#include "vorla-render/sdl_window_surface.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "vorla-render/gpu_instance.hpp"

namespace vorla {

namespace {

class SdlContext final : public GlContext {
  public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
    ~SdlContext() override { SDL_GL_DeleteContext(context_); }

    bool make_current(std::string& error) override {
        if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
        error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
        return false;
    }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

std::expected<std::unique_ptr<GlContext>, std::string> SdlWindowSurface::create_context(
    const GpuInstance& instance) {
    if (instance.platform() != GpuPlatform::Sdl)
        return std::unexpected("a window surface needs the SDL instance");
    if (!instance.setup_error().empty()) return std::unexpected(instance.setup_error());
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (context == nullptr)
        return std::unexpected(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    auto result = std::make_unique<SdlContext>(window_, context);
    std::string error;
    if (!result->make_current(error)) return std::unexpected(error);
    return result;
}

SurfaceFrame SdlWindowSurface::current_frame() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {.framebuffer = 0,
            .width = static_cast<std::uint32_t>(std::max(width, 0)),
            .height = static_cast<std::uint32_t>(std::max(height, 0))};
}

void SdlWindowSurface::present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace vorla
