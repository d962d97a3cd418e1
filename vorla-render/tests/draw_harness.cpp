/*
 * Sets up an offscreen GL context and runs the built-in pipelines on data a test hands in. Each
 * draw binds the target, writes the screen projection, uploads its arrays into new buffers and
 * issues one call, so nothing but the pixels carries over from one draw to the next. Drawing goes
 * to the separate frame when there is one and otherwise straight to the surface, and read() brings
 * both cases together before the pixels are fetched.
 */
#include "vorla-render/tests/draw_harness.hpp"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstddef>
#include <string_view>

#include "vorla-ui/base/invariant.hpp"

namespace vorla::testing {

namespace {

// Mesa's GL driver keeps what it compiles for a draw reachable only from its own globals and
// is unloaded by eglTerminate, before LeakSanitizer looks, which would then report those
// blocks as leaks. An extra reference keeps the driver mapped until exit.
void keep_gl_drivers_loaded() {
    // Walks every library mapped into the process; returning 0 from the callback keeps the walk
    // going to the end.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD loads nothing new: it only adds a reference to a library that is already
            // mapped. The handle is dropped on purpose, since closing it would give that reference
            // back.
            if (name.ends_with("_dri.so")) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

}  // namespace

Gpu headless_gpu(Surface& surface) {
    auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), surface);
    if (!gpu)
        broken_invariant("a GPU test gets its EGL surfaceless context: " + gpu.error().format());
    // Must come after the context is made, because the driver is found only once it is mapped.
    keep_gl_drivers_loaded();
    return std::move(*gpu);
}

// The initialisers depend on the order of the members: surface_ must exist before gpu_ is made
// from it, and the shaders need the GL context that gpu_ brings.
DrawHarness::DrawHarness(TargetFormat format, std::uint32_t width, std::uint32_t height)
    : format_(format), gpu_(headless_gpu(surface_)), shaders_(Shaders::create()) {
    surface_.configure(gpu_.device, width, height, format.color);
    // The surface is configured with a colour format alone, so samples or depth-stencil need a
    // frame of their own.
    if (format.samples > 1 || format.depth_stencil)
        drawing_frame_ = Framebuffer::create(gpu_.device, "drawing frame",
                                             {.width = width, .height = height, .format = format});
    screen = Screen::for_target(static_cast<float>(width), static_cast<float>(height), format);

    white_ = gpu_.device->create_texture("white texel", TextureFormat::R8, 1, 1);
    // 0xFF in an R8 texture samples as 1.0, which is full coverage.
    const std::byte texel{0xFF};
    gpu_.queue->write_texture(white_, TextureFormat::R8, 0, 0, 1, 1, {&texel, 1});
    sampler_ = create_atlas_sampler();
    screen_buffer_ = gpu_.device->create_buffer("screen projection", sizeof(Screen));
    // A new frame's pixels are undefined, so every test starts from transparent black.
    clear(0, 0, 0, 0);
}

void DrawHarness::clear(float r, float g, float b, float a) {
    (drawing_frame_ ? *drawing_frame_ : surface_.frame()).clear(r, g, b, a);
}

// Writing the projection here, not once in the constructor, is what makes a test's change to
// screen reach the next draw.
void DrawHarness::begin_draw() {
    (drawing_frame_ ? *drawing_frame_ : surface_.frame()).bind_for_drawing();
    gpu_.queue->write_buffer(screen_buffer_, 0, std::as_bytes(std::span(&screen, 1)));
}

// An empty span still gets a buffer of 4 bytes, so no buffer is made with size zero.
GlBuffer DrawHarness::upload(std::span<const std::byte> bytes) {
    GlBuffer buffer =
        gpu_.device->create_buffer("test data", std::max<std::size_t>(bytes.size(), 4));
    gpu_.queue->write_buffer(buffer, 0, bytes);
    return buffer;
}

void DrawHarness::draw_instanced(const Pipeline& pipeline, std::span<const Instance> instances,
                                 std::uint32_t first, std::uint32_t end,
                                 const BindGroup& bind_group) {
    // The target is bound first, then the pipeline with its projection and textures; the draw uses
    // whatever is bound by then.
    begin_draw();
    const GlBuffer buffer = upload(std::as_bytes(instances));
    pipeline.bind();
    bind_screen(screen_buffer_);
    bind_group.bind();
    pipeline.draw_instances(buffer, first, end);
}

void DrawHarness::draw_quads(std::span<const Instance> instances, std::uint32_t first,
                             std::uint32_t end) {
    draw_instanced(pipelines_.get(shaders_, format_).quad, instances, first, end,
                   {white_.name(), sampler_.name()});
}

void DrawHarness::draw_quads(std::span<const Instance> instances) {
    draw_quads(instances, 0, static_cast<std::uint32_t>(instances.size()));
}

void DrawHarness::draw_quads(std::span<const Instance> instances, const BindGroup& bind_group) {
    draw_instanced(pipelines_.get(shaders_, format_).quad, instances, 0,
                   static_cast<std::uint32_t>(instances.size()), bind_group);
}

void DrawHarness::draw_images(std::span<const Instance> instances, const GlTexture& texture) {
    draw_images(instances, {texture.name(), sampler_.name()});
}

void DrawHarness::draw_images(std::span<const Instance> instances, const BindGroup& bind_group) {
    draw_instanced(pipelines_.get(shaders_, format_).image, instances, 0,
                   static_cast<std::uint32_t>(instances.size()), bind_group);
}

void DrawHarness::draw_mesh(std::span<const Vertex> vertices,
                            std::span<const std::uint32_t> indices, std::uint32_t first,
                            std::uint32_t end) {
    begin_draw();
    const GlBuffer vertex_buffer = upload(std::as_bytes(vertices));
    const GlBuffer index_buffer = upload(std::as_bytes(indices));
    // No bind group here: a mesh takes its colour from its vertices and samples no texture.
    const Pipeline& pipeline = pipelines_.get(shaders_, format_).mesh;
    pipeline.bind();
    bind_screen(screen_buffer_);
    pipeline.draw_indexed(vertex_buffer, index_buffer, first, end);
}

ReadbackImage DrawHarness::read() {
    // The order matters: the resolve must be done before the surface's frame is read, or the read
    // would miss what was drawn into the separate frame.
    if (drawing_frame_) drawing_frame_->resolve_into(surface_.frame());
    gpu_.queue->submit();
    return read_back(surface_.frame());
}

Instance DrawHarness::rect(float x, float y, float w, float h, Float4 color) {
    Instance instance;
    instance.pos = {x, y};
    instance.size = {w, h};
    // Both corners are the middle of the single texel, so every pixel of the rectangle samples the
    // same white and shows the instance's colour.
    instance.uv_min = {0.5f, 0.5f};
    instance.uv_max = {0.5f, 0.5f};
    instance.color = color;
    return instance;
}

}  // namespace vorla::testing
