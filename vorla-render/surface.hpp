#pragma once
// The seam between the device and whatever it draws to: a window's swap chain (an SDL2
// window), an offscreen framebuffer (EGL surfaceless), or a test's fake. A surface makes the
// GL context that can draw to it; that request plays the adapter request, and its failure
// text is what GpuError::NoAdapter carries.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace vorla {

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

class Surface {
  public:
    virtual ~Surface() = default;

    // A context of OpenGL 3.3 core or newer that draws to this surface, current on return,
    // a debug context when the instance asks for validation; or the platform's error text.
    virtual std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance& instance) = 0;

    virtual SurfaceFrame current_frame() = 0;

    // Shows the frame drawn into current_frame().
    virtual void present() = 0;
};

}  // namespace vorla
