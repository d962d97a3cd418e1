#pragma once
// A window's surface: an SDL2 window made with SDL_WINDOW_OPENGL after the SDL instance set
// the GL attributes. It draws into the window's own framebuffer and presents by swapping.
// The window belongs to the window host and must outlive the surface.

#include "vorla-render/surface.hpp"

struct SDL_Window;

namespace vorla {

class SdlWindowSurface final : public Surface {
  public:
    explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}

    std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) override;
    SurfaceFrame current_frame() override;
    void present() override;

  private:
    SDL_Window* window_;
};

}  // namespace vorla
