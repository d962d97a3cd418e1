#pragma once
// Render pipelines as GL has them: a program, a vertex array with the pipeline's vertex
// layout, and the fixed state of one TargetFormat (blending, sRGB encoding, multisampling,
// depth and stencil), applied whenever the pipeline is bound. The renderer keeps one set of
// the four per TargetFormat, made on its first use and never removed.
//
// GL 3.3 has no base instance, so an instanced draw points the eleven instance attributes at
// its first instance (first x 120 bytes) before drawing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "vorla-render/gl_objects.hpp"
#include "vorla-render/target_format.hpp"

namespace vorla {

struct Shaders;

// Layer: the layer program over image instances, blending premultiplied colours.
enum class PipelineKind : std::uint8_t { Quad, Image, Mesh, Layer };

class Pipeline {
  public:
    // "quad pipeline", "image pipeline", "mesh pipeline" or "layer pipeline" over the program
    // of its kind.
    static Pipeline create(PipelineKind kind, const Shaders& shaders, const TargetFormat& format);

    PipelineKind kind() const { return kind_; }
    const TargetFormat& format() const { return format_; }
    unsigned program() const { return program_; }
    unsigned vertex_array() const { return vertex_array_.name(); }

    // Program, vertex array and the fixed state of the format.
    void bind() const;
    // Quad, image and layer pipelines, bound: six vertices for each of the instances first..end
    // (half-open) of a buffer of Instance records.
    void draw_instances(const GlBuffer& instances, std::uint32_t first, std::uint32_t end) const;
    // Mesh pipeline, bound: the 32-bit indices first..end of `indices` into `vertices`, a
    // buffer of Vertex records, with base vertex 0.
    void draw_indexed(const GlBuffer& vertices, const GlBuffer& indices, std::uint32_t first,
                      std::uint32_t end) const;

  private:
    PipelineKind kind_ = PipelineKind::Quad;
    TargetFormat format_;
    unsigned program_ = 0;
    GlVertexArray vertex_array_;
};

struct Pipelines {
    Pipeline quad;
    Pipeline image;
    Pipeline mesh;
    Pipeline layer;

    static Pipelines create(const Shaders& shaders, const TargetFormat& format);
};

class PipelineCache {
  public:
    // The set for `format`, made the first time that format is asked for.
    const Pipelines& get(const Shaders& shaders, const TargetFormat& format);
    const Pipelines* find(const TargetFormat& format) const;
    std::size_t size() const { return sets_.size(); }

  private:
    std::unordered_map<TargetFormat, std::unique_ptr<Pipelines>, TargetFormatHash> sets_;
};

}  // namespace vorla
