#pragma once
// A window's surface: an SDL2 window made with SDL_WINDOW_OPENGL after the SDL instance set
// the GL attributes. It draws into the window's own framebuffer (plain RGBA8) and presents by
// swapping. A drawable that changed size since the surface was configured is outdated, a
// minimised window occluded, and a context that cannot be made current with the window lost.
// The frame has the configured size, which may be smaller than the drawable: a window wider
// than the GPU's largest texture draws its clamped part rather than asking again each turn.
// The window belongs to the window host and must outlive the surface.
//
// On X11 through GLX with a software rasteriser, whose swap copies the whole frame through
// the CPU into the window, parts of a frame are shown alone by GLX_MESA_copy_sub_buffer: a
// frame that changed a clock's digits sends the X server those pixels only. A GPU's swap
// stays whole, paced by the display.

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
    bool presents_parts() const override { return sub_buffer_.has_value(); }
    void present_parts(std::span<const Scissor> parts) override;

  private:
    // The X display and window that glXCopySubBufferMESA copies to.
    struct SubBufferCopy {
        void* display = nullptr;
        unsigned long window = 0;
    };

    SDL_Window* window_;
    std::optional<SubBufferCopy> sub_buffer_;
    bool sub_buffer_checked_ = false;
    // The drawable changed size since the last swap.
    bool size_unread_ = false;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    // The drawable's size when configured.
    int drawable_width_ = -1;
    int drawable_height_ = -1;
};

}  // namespace vorla
