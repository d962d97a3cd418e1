#pragma once
// The seam between the device and whatever it draws to: a window's swap chain (an SDL2
// window), an offscreen framebuffer (EGL surfaceless), or a test's fake. A surface makes the
// GL context that can draw to it; that request plays the adapter request, and its failure
// text is what GpuError::NoAdapter carries. A surface that can show parts of a frame alone
// (a copy of a sub-buffer) lets a frame that changed a few pixels send only those.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-render/scissor.hpp"
#include "vorla-render/target_format.hpp"

namespace vorla {

class GpuAdapter;
class GpuDevice;
class GpuInstance;

// A GL context made for a surface. It is current on the calling thread from its creation;
// destroying it releases it.
class GlContext {
  public:
    virtual ~GlContext() = default;
    // Makes the context current on the calling thread again; false with the platform's
    // reason in `error` when that fails.
    virtual bool make_current(std::string& error) = 0;
};

// Where the next frame draws: a framebuffer name (0 is a window's own) and its size.
struct SurfaceFrame {
    unsigned framebuffer = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// How the alpha of presented frames is treated, and how frames are paced.
enum class AlphaMode : std::uint8_t { Opaque, PreMultiplied, PostMultiplied, Inherit };
enum class PresentMode : std::uint8_t { Fifo, FifoRelaxed, Immediate, Mailbox };

struct SurfaceConfiguration {
    ColorFormat format = ColorFormat::Rgba8Unorm;
    AlphaMode alpha_mode = AlphaMode::Opaque;
    PresentMode present_mode = PresentMode::Fifo;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t frame_latency = 2;

    bool operator==(const SurfaceConfiguration&) const = default;
};

// What a surface can be configured with on an adapter, most preferred first.
struct SurfaceCapabilities {
    std::vector<ColorFormat> formats;
    std::vector<AlphaMode> alpha_modes;
    std::vector<PresentMode> present_modes;
};

// What asking for the next frame reports. Good and Suboptimal come with a frame (Suboptimal:
// drawable, but the surface wants configuring again); Outdated: the surface no longer
// matches its configuration; Lost: it cannot be used any more; Error carries the platform's
// text.
enum class SurfaceStatus : std::uint8_t {
    Good,
    Suboptimal,
    Timeout,
    Outdated,
    Occluded,
    Lost,
    Error
};

struct SurfaceTexture {
    SurfaceStatus status = SurfaceStatus::Good;
    std::optional<SurfaceFrame> frame{};
    std::string error{};
};

class Surface {
  public:
    virtual ~Surface() = default;

    // A context of OpenGL 3.3 core or newer that draws to this surface, current on return,
    // a debug context when the instance asks for validation; or the platform's error text.
    virtual std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) = 0;

    virtual SurfaceCapabilities capabilities(const GpuAdapter& adapter) const = 0;
    // The platform's own configuration at a size, or none when the adapter cannot present to
    // this surface.
    virtual std::optional<SurfaceConfiguration> default_configuration(
        const GpuAdapter& adapter, std::uint32_t width, std::uint32_t height) const = 0;
    // (Re)configures the surface. What goes wrong shows as a GL error, which the caller
    // reads as its error scope.
    virtual void configure(const std::shared_ptr<GpuDevice>& device,
                           const SurfaceConfiguration& config) = 0;

    // Makes the device's context current for this surface and answers the frame to draw.
    virtual SurfaceTexture acquire() = 0;
    // Shows the frame drawn since acquire().
    virtual void present() = 0;
    // Whether present_parts() can show some parts of a frame alone, the window keeping the
    // rest of what it shows. Without it every frame is presented whole.
    virtual bool presents_parts() const { return false; }
    // Shows only `parts` (origin top-left, inside the frame) of the frame drawn since
    // acquire(). Called only when presents_parts() says so.
    virtual void present_parts(std::span<const Scissor> parts) {
        static_cast<void>(parts);
        present();
    }
};

}  // namespace vorla
