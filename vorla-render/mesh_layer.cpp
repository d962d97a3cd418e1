#include "vorla-render/mesh_layer.hpp"

#include <algorithm>
#include <cstring>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/pipelines.hpp"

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
    const auto w = static_cast<float>(bounds.width);
    const auto h = static_cast<float>(bounds.height);
    Screen screen = Screen::for_target(w, h, format);
    screen.proj[12] = -1.0f - 2.0f * static_cast<float>(bounds.x) / w;
    screen.proj[13] = 1.0f + 2.0f * static_cast<float>(bounds.y) / h;
    return screen;
}

bool same_size(const std::optional<Framebuffer>& frame, const Scissor& bounds) {
    return frame && frame->desc().width == bounds.width && frame->desc().height == bounds.height;
}

}  // namespace

bool MeshLayer::holds(const Batch::Mesh& mesh, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices) const {
    if (!holding_ || mesh.bounds != bounds_) return false;
    const std::span<const Vertex> these = vertices_of(mesh, vertices);
    const std::span<const std::uint32_t> order = indices_of(mesh, indices);
    if (these.size() != vertices_.size() || order.size() != indices_.size()) return false;
    // Bytes, not values: a NaN position is the same mesh as itself.
    if (std::memcmp(these.data(), vertices_.data(), these.size_bytes()) != 0) return false;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] - mesh.vertex_first != indices_[i]) return false;
    return true;
}

void MeshLayer::draw(const std::shared_ptr<const GpuDevice>& device, const GpuQueue& queue,
                     const Pipeline& mesh_pipeline, const Batch::Mesh& mesh,
                     std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                     const GlBuffer& vertex_buffer, const GlBuffer& index_buffer) {
    holding_ = false;
    bounds_ = mesh.bounds;
    if (bounds_.width == 0 || bounds_.height == 0) return;
    const TargetFormat format = mesh_pipeline.format();
    if (!same_size(multisampled_, bounds_) ||
        multisampled_->desc().format.samples != format.samples) {
        multisampled_.reset();
        resolved_.reset();
        const FramebufferDesc desc{.width = bounds_.width,
                                   .height = bounds_.height,
                                   .format = {format.color, std::nullopt, format.samples}};
        multisampled_ = Framebuffer::create(device, multisampled_label, desc);
        resolved_ = Framebuffer::create(device, resolved_label,
                                        {.width = desc.width,
                                         .height = desc.height,
                                         .format = {format.color, std::nullopt, 1}});
    }
    if (!screen_) screen_ = device->create_buffer("mesh layer projection", sizeof(Screen));
    const Screen screen = layer_screen(bounds_, format);
    queue.write_buffer(screen_, 0, std::as_bytes(std::span(&screen, 1)));

    multisampled_->clear(0.0f, 0.0f, 0.0f, 0.0f);
    mesh_pipeline.bind();
    bind_screen(screen_);
    mesh_pipeline.draw_indexed(vertex_buffer, index_buffer, mesh.first, mesh.end);
    multisampled_->resolve_into(*resolved_);

    const std::span<const Vertex> these = vertices_of(mesh, vertices);
    vertices_.assign(these.begin(), these.end());
    const std::span<const std::uint32_t> order = indices_of(mesh, indices);
    indices_.resize(order.size());
    std::transform(order.begin(), order.end(), indices_.begin(),
                   [&](std::uint32_t index) { return index - mesh.vertex_first; });
    holding_ = true;
}

unsigned MeshLayer::texture() const {
    return holding_ && resolved_ ? resolved_->color_texture() : 0;
}

}  // namespace vorla
