#pragma once
// An offscreen framebuffer with one colour attachment of a render-target format, an optional
// depth-stencil attachment and a sample count. A single-sample frame keeps its colour in a
// texture that can be read back; a multisampled one in a renderbuffer that is resolved into
// a single-sample frame of the same size.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "vorla-render/gl_objects.hpp"
#include "vorla-render/scissor.hpp"
#include "vorla-render/target_format.hpp"

namespace vorla {

class GpuDevice;

struct FramebufferDesc {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    TargetFormat format;
};

class Framebuffer {
  public:
    // Sizes below 1 become 1. A sample count the context cannot make, or any other
    // incomplete framebuffer, is a broken invariant.
    static Framebuffer create(std::shared_ptr<const GpuDevice> device, std::string_view label,
                              const FramebufferDesc& desc);

    unsigned name() const { return framebuffer_.name(); }
    const FramebufferDesc& desc() const { return desc_; }
    // The colour texture of a single-sample frame (0 when multisampled).
    unsigned color_texture() const { return texture_.name(); }

    // Binds the frame for drawing, sets the viewport to the whole frame and turns the
    // scissor test off.
    void bind_for_drawing() const;
    // Clears colour (and depth to 1, stencil to 0) with the colour's channels as given:
    // linear values when the target is sRGB.
    void clear(float r, float g, float b, float a) const;
    // Resolves this multisampled frame into a single-sample frame of the same size (a
    // single-sample frame is copied).
    void resolve_into(const Framebuffer& single) const;
    // The same into a framebuffer known by its GL name (0: a window's own), which the
    // caller vouches is single-sample and of this size.
    void resolve_into(unsigned framebuffer) const;
    // The same for one part of the frame (origin top-left, inside the frame), the rest of
    // `framebuffer` keeping what it holds.
    void resolve_into(unsigned framebuffer, const Scissor& part) const;

  private:
    // Held so that the context outlives the attachments.
    std::shared_ptr<const GpuDevice> device_;
    FramebufferDesc desc_;
    GlFramebuffer framebuffer_;
    GlTexture texture_;
    GlRenderbuffer color_buffer_;
    GlRenderbuffer depth_buffer_;
};

}  // namespace vorla
