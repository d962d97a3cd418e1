#pragma once
// Draws instances, images and meshes offscreen with the built-in pipelines and reads the
// pixels back: an EGL surfaceless context on Mesa's software rasteriser, an offscreen surface
// of the target's colour format and, for multisampled or depth-stencil formats, a drawing
// frame that is resolved into the surface before reading. The coverage texture is one white
// texel, as the atlas's solid texel.

#include <cstdint>
#include <optional>
#include <span>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/framebuffer.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/gpu_records.hpp"
#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/pipelines.hpp"
#include "vorla-render/readback.hpp"
#include "vorla-render/shaders.hpp"

namespace vorla::testing {

// A headless Gpu for tests; stops the test program when no context can be made.
Gpu headless_gpu(Surface& surface);

class DrawHarness {
  public:
    explicit DrawHarness(TargetFormat format = {}, std::uint32_t width = 40,
                         std::uint32_t height = 40);

    Gpu& gpu() { return gpu_; }
    const Shaders& shaders() const { return shaders_; }
    PipelineCache& pipelines() { return pipelines_; }
    const TargetFormat& format() const { return format_; }

    // Written before every draw; tests may change it (params.x on a plain target).
    Screen screen;

    // Clears to a colour given as stored values (linear on an sRGB target).
    void clear(float r, float g, float b, float a);
    // Quad pipeline over the white texel: instances first..end of `instances`.
    void draw_quads(std::span<const Instance> instances, std::uint32_t first, std::uint32_t end);
    void draw_quads(std::span<const Instance> instances);
    // Quad pipeline over a texture and sampler of the caller's.
    void draw_quads(std::span<const Instance> instances, const BindGroup& bind_group);
    // Image pipeline sampling `texture` with the atlas sampler.
    void draw_images(std::span<const Instance> instances, const GlTexture& texture);
    void draw_images(std::span<const Instance> instances, const BindGroup& bind_group);
    void draw_mesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                   std::uint32_t first, std::uint32_t end);

    ReadbackImage read();

    // A rectangle instance over the white texel, the other fields neutral.
    static Instance rect(float x, float y, float w, float h, Float4 color);

    // The atlas sampler, for drawing from atlas pages.
    unsigned atlas_sampler() const { return sampler_.name(); }

  private:
    void begin_draw();
    void draw_instanced(const Pipeline& pipeline, std::span<const Instance> instances,
                        std::uint32_t first, std::uint32_t end, const BindGroup& bind_group);
    GlBuffer upload(std::span<const std::byte> bytes);

    TargetFormat format_;
    OffscreenSurface surface_;
    Gpu gpu_;
    Shaders shaders_;
    PipelineCache pipelines_;
    GlTexture white_;
    GlSampler sampler_;
    GlBuffer screen_buffer_;
    std::optional<Framebuffer> drawing_frame_;
};

}  // namespace vorla::testing
