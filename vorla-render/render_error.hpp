#pragma once
// What drawing to a window's surface answers instead of a frame; the window host reports it
// under its own "rendering failed". Statuses a frame can recover from are FrameOutcomes,
// not errors.

#include <cstdint>
#include <string>

#include "vorla-render/gpu_error.hpp"

namespace vorla {

struct RenderError {
    enum class Kind : std::uint8_t {
        // Acquiring the GPU failed; `gpu` says how.
        Gpu,
        // The host could not make a surface for a window.
        CreateSurface,
        // The surface offers no configuration for this adapter, or not the format or alpha
        // mode in use.
        SurfaceUnsupported,
        // The surface reported an error when asked for its frame.
        SurfaceTexture,
    };
    Kind kind = Kind::SurfaceUnsupported;
    GpuError gpu;
    // The platform's text, when it gave one.
    std::string message;

    std::string format() const;
    bool operator==(const RenderError&) const = default;
};

}  // namespace vorla
