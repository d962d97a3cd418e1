#pragma once
// A window's surface: an SDL2 window made with SDL_WINDOW_OPENGL after the SDL instance set
// the GL attributes. It draws into the window's own framebuffer (plain RGBA8) and presents by
// swapping. A drawable size other than the configured one is outdated, a minimised window
// occluded, and a context that cannot be made current with the window lost. The window
// belongs to the window host and must outlive the surface.

#include <cstdint>

#include "vorla-render/surface.hpp"

struct SDL_Window;

namespace vorla {

class SdlWindowSurface final : public Surface {
  public:
    explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}

    std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) override;
    SurfaceCapabilities capabilities(const GpuAdapter& adapter) const override;
    std::optional<SurfaceConfiguration> default_configuration(const GpuAdapter& adapter,
                                                              std::uint32_t width,
                                                              std::uint32_t height) const override;
    void configure(const std::shared_ptr<GpuDevice>& device,
                   const SurfaceConfiguration& config) override;
    SurfaceTexture acquire() override;
    void present() override;

  private:
    SDL_Window* window_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

}  // namespace vorla
