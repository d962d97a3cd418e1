/*
 * Draws one mesh into a multisampled frame, resolves it into a single-sample one and remembers the
 * mesh, so that the same mesh need not be drawn again. A caller asks holds first, calls draw when
 * the answer is false, and then lays texture over its frame. The two frames are made and dropped
 * as a pair and may be larger than the mesh's bounds. holding_ ties the state together: the kept
 * bounds, vertices and indices describe the texture only while it is true.
 */
#include "vorla-render/mesh_layer.hpp"

#include <algorithm>
#include <cstring>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/pipelines.hpp"
#include "vorla-render/render_pass.hpp"

namespace vorla {

namespace {

std::span<const Vertex> vertices_of(const Batch::Mesh& mesh, std::span<const Vertex> vertices) {
    return vertices.subspan(mesh.vertex_first, mesh.vertex_end - mesh.vertex_first);
}

std::span<const std::uint32_t> indices_of(const Batch::Mesh& mesh,
                                          std::span<const std::uint32_t> indices) {
    return indices.subspan(mesh.first, mesh.end - mesh.first);
}

// The target's projection moved so that the bounds' corner is the layer's origin.
Screen layer_screen(const Scissor& bounds, const TargetFormat& format) {
    // Both sides must be above 0, as they are divisors below; draw returns early on empty bounds.
    const auto w = static_cast<float>(bounds.width);
    const auto h = static_cast<float>(bounds.height);
    Screen screen = Screen::for_target(w, h, format);
    // For bounds at x = 100 with width 200 this gives -2, so with a scale of 2 / 200 the position
    // x = 100 lands on -1, the left edge of clip space.
    screen.proj[12] = -1.0f - 2.0f * static_cast<float>(bounds.x) / w;
    screen.proj[13] = 1.0f + 2.0f * static_cast<float>(bounds.y) / h;
    return screen;
}

std::uint64_t area(std::uint32_t width, std::uint32_t height) {
    // One side is widened first, since 65536 x 65536 would wrap to 0 in 32 bits.
    return std::uint64_t{width} * height;
}

// A side of frames that must hold `needed`: what they have when it fits, else at least a
// quarter more than that, within the device's largest side.
std::uint32_t grown_side(std::uint32_t held, std::uint32_t needed, std::uint32_t largest) {
    if (needed <= held) return held;
    // Held 100 and needed 110 gives 125; needed 300 gives 300. Held 8000 and needed 8100 with a
    // largest side of 8192 gives 8192, not 10000. With nothing held the result is exactly what is
    // needed.
    const std::uint64_t grown = std::uint64_t{held} + held / 4;
    return static_cast<std::uint32_t>(
        std::max<std::uint64_t>(needed, std::min<std::uint64_t>(grown, largest)));
}

}  // namespace

bool MeshLayer::holds(const Batch::Mesh& mesh, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices) const {
    if (!holding_ || mesh.bounds != bounds_) return false;
    const std::span<const Vertex> these = vertices_of(mesh, vertices);
    const std::span<const std::uint32_t> order = indices_of(mesh, indices);
    // Equal sizes are settled before the contents, because the byte comparison and the index loop
    // below both take their length from the incoming mesh.
    if (these.size() != vertices_.size() || order.size() != indices_.size()) return false;
    // Bytes, not values: a NaN position is the same mesh as itself.
    if (std::memcmp(these.data(), vertices_.data(), these.size_bytes()) != 0) return false;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] - mesh.vertex_first != indices_[i]) return false;
    return true;
}

bool MeshLayer::draw(const std::shared_ptr<const GpuDevice>& device, const GpuQueue& queue,
                     const Pipeline& mesh_pipeline, const Batch::Mesh& mesh,
                     std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                     const GlBuffer& vertex_buffer, const GlBuffer& index_buffer) {
    // Cleared before anything else, so that leaving early on empty bounds makes texture answer 0
    // instead of an earlier mesh.
    holding_ = false;
    bounds_ = mesh.bounds;
    if (bounds_.width == 0 || bounds_.height == 0) return false;
    const TargetFormat format = mesh_pipeline.format();
    // Frames of another sample count or colour format count as held sides of 0. Any bounds then
    // fail to fit, and new frames are made at exactly the bounds' size.
    const bool usable = multisampled_ && multisampled_->desc().format.samples == format.samples &&
                        multisampled_->desc().format.color == format.color;
    const std::uint32_t held_width = usable ? multisampled_->desc().width : 0;
    const std::uint32_t held_height = usable ? multisampled_->desc().height : 0;
    const bool fits = bounds_.width <= held_width && bounds_.height <= held_height;
    // Held frames of 400 x 400 have an area of 160000: bounds of 190 x 200 give 4 x 38000 = 152000
    // and shrink them, while 200 x 200 gives exactly 160000 and keeps them.
    const bool far_smaller =
        fits && 4 * area(bounds_.width, bounds_.height) < area(held_width, held_height);
    const bool made = !fits || far_smaller;
    if (made) {
        const std::uint32_t largest = std::max(device->limits().max_texture_dimension_2d, 1u);
        const FramebufferDesc desc{
            .width = far_smaller ? bounds_.width : grown_side(held_width, bounds_.width, largest),
            .height =
                far_smaller ? bounds_.height : grown_side(held_height, bounds_.height, largest),
            .format = {format.color, std::nullopt, format.samples}};
        // The old pair is let go before the new one is created, so that the memory of both is not
        // held at once.
        multisampled_.reset();
        resolved_.reset();
        multisampled_ = Framebuffer::create(device, multisampled_label, desc);
        resolved_ = Framebuffer::create(device, resolved_label,
                                        {.width = desc.width,
                                         .height = desc.height,
                                         .format = {format.color, std::nullopt, 1}});
    }
    if (!screen_) screen_ = device->create_buffer("mesh layer projection", sizeof(Screen));
    // Rewritten at every draw even when the frames are kept, because the projection depends on
    // where the bounds lie as well as on their size.
    const Screen screen = layer_screen(bounds_, format);
    queue.write_buffer(screen_, 0, std::as_bytes(std::span(&screen, 1)));

    {
        // The bounds' corner of the frames alone is cleared and drawn: the pass's viewport
        // and scissor are the bounds' size, from GL's bottom-left origin.
        const RenderPass pass(multisampled_->name(), bounds_.width, bounds_.height, format.color,
                              ClearColor{});
        mesh_pipeline.bind();
        bind_screen(screen_);
        mesh_pipeline.draw_indexed(vertex_buffer, index_buffer, mesh.first, mesh.end);
    }
    // The pass drew from the bottom-left corner, so the rectangle starts below the unused rows: a
    // frame 250 high with bounds 200 high gives y = 50.
    const std::uint32_t frame_height = multisampled_->desc().height;
    multisampled_->resolve_into(resolved_->name(),
                                {0, frame_height - bounds_.height, bounds_.width, bounds_.height});

    const std::span<const Vertex> these = vertices_of(mesh, vertices);
    vertices_.assign(these.begin(), these.end());
    const std::span<const std::uint32_t> order = indices_of(mesh, indices);
    indices_.resize(order.size());
    // With a first vertex of 40, index 42 is kept as 2. holds subtracts the same way before it
    // compares.
    std::transform(order.begin(), order.end(), indices_.begin(),
                   [&](std::uint32_t index) { return index - mesh.vertex_first; });
    // Set only after the resolve and the copies are done, so a true answer from holds stands for a
    // finished texture.
    holding_ = true;
    return made;
}

// The resolved frame outlives a draw with empty bounds, so its presence alone does not mean that
// it shows the current mesh.
unsigned MeshLayer::texture() const {
    return holding_ && resolved_ ? resolved_->color_texture() : 0;
}

}  // namespace vorla
