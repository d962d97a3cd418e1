#pragma once
// A mesh drawn multisampled on its own. A window's frame is drawn with one sample: every
// quad and image antialiases its own edges, and multisampling the whole frame costs a
// software rasteriser most of the frame. Each mesh is drawn instead into a multisampled
// frame the size of its bounds, resolved, and laid over the frame in the painter's order by
// the layer pipeline. The layer is transparent where the mesh is not and holds
// premultiplied colours, so laying it over gives what drawing the mesh into a multisampled
// frame would have given.
//
// A layer that holds the mesh a frame asks for (the same bounds, vertices and indices) is
// not drawn again: a running clock beside a still cube draws no samples at all.
//
// A mesh is drawn into the bottom-left corner of the layer's frames, which are kept while
// its bounds fit in them: making frames again costs a software rasteriser their memory and
// its first touch, and a mesh whose bounds grow or shrink by a few pixels (a chart that
// gains a point) would pay that every frame. Frames that are too small grow to at least a
// quarter more on the side that does not fit; they shrink to the bounds only when the
// bounds fill less than a quarter of them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vorla-render/batch.hpp"
#include "vorla-render/framebuffer.hpp"
#include "vorla-render/gl_objects.hpp"
#include "vorla-render/gpu_records.hpp"

namespace vorla {

class GpuDevice;
class GpuQueue;
class Pipeline;

class MeshLayer {
  public:
    static constexpr std::string_view multisampled_label = "vorla mesh layer";
    static constexpr std::string_view resolved_label = "vorla resolved mesh layer";

    // Whether the layer holds `mesh` of a frame whose arrays are `vertices` and `indices`.
    bool holds(const Batch::Mesh& mesh, std::span<const Vertex> vertices,
               std::span<const std::uint32_t> indices) const;

    // Draws `mesh` through `mesh_pipeline` (of the layer's colour format and sample count)
    // from the target's uploaded buffers, resolves it and keeps what it drew. True when it
    // made its frames for it (the bounds did not fit, or were far smaller). Empty bounds keep
    // nothing.
    bool draw(const std::shared_ptr<const GpuDevice>& device, const GpuQueue& queue,
              const Pipeline& mesh_pipeline, const Batch::Mesh& mesh,
              std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
              const GlBuffer& vertex_buffer, const GlBuffer& index_buffer);

    // The resolved layer's colour texture, whose texels from the bottom-left corner hold the
    // mesh's bounds (rows bottom-up); 0 while it holds nothing.
    unsigned texture() const;
    const std::optional<Framebuffer>& multisampled() const { return multisampled_; }

  private:
    Scissor bounds_;
    std::vector<Vertex> vertices_;
    // Rebased to the mesh's first vertex, so that a mesh moving in the arrays still matches.
    std::vector<std::uint32_t> indices_;
    std::optional<Framebuffer> multisampled_;
    std::optional<Framebuffer> resolved_;
    GlBuffer screen_;
    bool holding_ = false;
};

}  // namespace vorla
