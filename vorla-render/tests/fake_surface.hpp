#pragma once
// A surface whose offers and statuses a test chooses. Its context and frames come from an
// offscreen surface inside it; each present reads the frame back, so a test sees what was
// shown even when the surface is configured again afterwards. It records configures and
// can make one raise a GL error. Told to, it shows parts of frames alone: `presented` then
// keeps what earlier presents left outside the parts, as a window does. After a present its
// frame holds magenta, as what a swap leaves is never to be trusted.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/readback.hpp"
#include "vorla-render/surface.hpp"

namespace vorla::testing {

class FakeSurface final : public Surface {
  public:
    std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) override {
        return inner.create_context(instance);
    }
    SurfaceCapabilities capabilities(const GpuAdapter&) const override {
        return {
            .formats = formats, .alpha_modes = alpha_modes, .present_modes = {PresentMode::Fifo}};
    }
    std::optional<SurfaceConfiguration> default_configuration(const GpuAdapter&,
                                                              std::uint32_t width,
                                                              std::uint32_t height) const override;
    void configure(const std::shared_ptr<GpuDevice>& device,
                   const SurfaceConfiguration& config) override;
    // The next scripted status (Good once none is left), with the inner frame for Good and
    // Suboptimal.
    SurfaceTexture acquire() override;
    void present() override;
    bool presents_parts() const override { return shows_parts; }
    void present_parts(std::span<const Scissor> parts) override;

    // The default configuration's format; none: the adapter cannot present here.
    std::optional<ColorFormat> default_format = ColorFormat::Rgba8Unorm;
    std::vector<ColorFormat> formats = {ColorFormat::Rgba8Unorm, ColorFormat::Rgba8UnormSrgb};
    std::vector<AlphaMode> alpha_modes = {AlphaMode::Opaque};
    std::deque<SurfaceStatus> statuses;
    bool configure_raises_error = false;
    bool shows_parts = false;

    std::vector<SurfaceConfiguration> configures;
    int acquires = 0;
    int presents = 0;
    // The parts of each present_parts, and the presents made whole.
    std::vector<std::vector<Scissor>> presented_parts;
    int whole_presents = 0;
    ReadbackImage presented;
    OffscreenSurface inner;

  private:
    void scribble();
};

}  // namespace vorla::testing
