#pragma once
// TargetFormat: what a set of pipelines is made for. Two targets with equal formats share
// one set.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorla {

// Colour formats of render targets. An sRGB target stores SRGB8_ALPHA8 and is drawn with
// GL_FRAMEBUFFER_SRGB on, so blending happens on linear values.
enum class ColorFormat : std::uint8_t { Rgba8Unorm, Rgba8UnormSrgb };

enum class DepthStencilFormat : std::uint8_t { Depth24Stencil8, Depth32FloatStencil8 };

inline bool is_srgb(ColorFormat format) {
    return format == ColorFormat::Rgba8UnormSrgb;
}

struct TargetFormat {
    ColorFormat color = ColorFormat::Rgba8Unorm;
    std::optional<DepthStencilFormat> depth_stencil;
    std::uint32_t samples = 1;

    bool operator==(const TargetFormat&) const = default;
};

struct TargetFormatHash {
    std::size_t operator()(const TargetFormat& format) const {
        const std::size_t depth =
            format.depth_stencil ? static_cast<std::size_t>(*format.depth_stencil) + 1 : 0;
        return (std::size_t{format.samples} << 16) ^ (depth << 8) ^
               static_cast<std::size_t>(format.color);
    }
};

}  // namespace vorla
