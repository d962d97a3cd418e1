#pragma once
// A surface without a window: its context comes from the EGL surfaceless instance and its
// frames are an offscreen framebuffer that stays until the next configure, where it can be
// read back. Headless tests and offscreen drawing use it. It offers the colour formats it was
// made with, the first being its default, and always has a frame once configured.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-render/framebuffer.hpp"
#include "vorla-render/surface.hpp"

namespace vorla {

class OffscreenSurface final : public Surface {
  public:
    explicit OffscreenSurface(std::vector<ColorFormat> formats = {ColorFormat::Rgba8Unorm,
                                                                  ColorFormat::Rgba8UnormSrgb});

    std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) override;

    SurfaceCapabilities capabilities(const GpuAdapter& adapter) const override;
    std::optional<SurfaceConfiguration> default_configuration(const GpuAdapter& adapter,
                                                              std::uint32_t width,
                                                              std::uint32_t height) const override;
    void configure(const std::shared_ptr<GpuDevice>& device,
                   const SurfaceConfiguration& config) override;

    // (Re)makes the surface's frame "offscreen surface" at the given size and format. The
    // frame keeps the device, and so its context, alive.
    void configure(std::shared_ptr<const GpuDevice> device, std::uint32_t width,
                   std::uint32_t height, ColorFormat format);

    // The configured frame; stops the program when the surface was never configured.
    const Framebuffer& frame() const;

    SurfaceTexture acquire() override;
    void present() override;

  private:
    std::vector<ColorFormat> formats_;
    std::optional<Framebuffer> frame_;
};

}  // namespace vorla
