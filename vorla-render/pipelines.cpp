/*
 * Sets up the GL state for each kind of draw and issues the draw calls. Creating a pipeline fixes
 * which attributes are enabled and how they step; their buffer and offsets are set at each draw,
 * because one vertex array serves whatever buffer the caller passes. A pipeline has to be bound
 * before it draws, since the draw methods bind the vertex array again but not the program or the
 * blend state. The cache makes the four pipelines of a format together and hands out references to
 * the stored set.
 */
#include "vorla-render/pipelines.hpp"

#include <epoxy/gl.h>

#include <cstdint>
#include <span>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/shaders.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

struct Attribute {
    GLuint location;
    GLint components;
    std::uintptr_t offset;
};

// Shader location, number of floats and byte offset of each field. The locations have to match the
// inputs of the quad, image and layer programs, which all read this layout.
constexpr Attribute instance_attributes[] = {
    {0, 2, offsetof(Instance, pos)},    {1, 2, offsetof(Instance, size)},
    {2, 2, offsetof(Instance, uv_min)}, {3, 2, offsetof(Instance, uv_max)},
    {4, 4, offsetof(Instance, color)},  {5, 4, offsetof(Instance, border_color)},
    {6, 4, offsetof(Instance, radius)}, {7, 4, offsetof(Instance, sides)},
    {8, 1, offsetof(Instance, border)}, {9, 4, offsetof(Instance, shape)},
    {10, 1, offsetof(Instance, mode)},
};

constexpr Attribute vertex_attributes[] = {
    {0, 2, offsetof(Vertex, pos)},
    {1, 4, offsetof(Vertex, color)},
};

std::span<const Attribute> attributes_of(PipelineKind kind) {
    if (kind == PipelineKind::Mesh) return vertex_attributes;
    return instance_attributes;
}

GLsizei stride_of(PipelineKind kind) {
    return kind == PipelineKind::Mesh ? sizeof(Vertex) : sizeof(Instance);
}

// Each glVertexAttribPointer call records the buffer bound at that moment, so the buffer is bound
// first. The base is added to each field's offset: with 120-byte records and a first instance of
// 3, reading starts 360 bytes further in.
void point_attributes(PipelineKind kind, GLuint buffer, std::uintptr_t base) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const Attribute& a : attributes_of(kind))
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride_of(kind),
                              reinterpret_cast<const void*>(base + a.offset));
}

unsigned program_of(PipelineKind kind, const Shaders& shaders) {
    switch (kind) {
        case PipelineKind::Quad:
            return shaders.quad.name();
        case PipelineKind::Image:
            return shaders.image.name();
        case PipelineKind::Mesh:
            return shaders.mesh.name();
        case PipelineKind::Layer:
            return shaders.layer.name();
    }
    return 0;
}

std::string_view label_of(PipelineKind kind) {
    switch (kind) {
        case PipelineKind::Quad:
            return "quad pipeline";
        case PipelineKind::Image:
            return "image pipeline";
        case PipelineKind::Mesh:
            return "mesh pipeline";
        case PipelineKind::Layer:
            return "layer pipeline";
    }
    return "";
}

void set_enabled(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

Pipeline Pipeline::create(PipelineKind kind, const Shaders& shaders, const TargetFormat& format) {
    Pipeline pipeline;
    pipeline.kind_ = kind;
    pipeline.format_ = format;
    pipeline.program_ = program_of(kind, shaders);

    GLuint name = 0;
    glGenVertexArrays(1, &name);
    pipeline.vertex_array_ = GlVertexArray(name);
    glBindVertexArray(name);
    // Divisor 1 steps an attribute once per instance, so all six vertices of a quad read the same
    // record; 0 steps it once per vertex.
    const GLuint divisor = kind == PipelineKind::Mesh ? 0 : 1;
    for (const Attribute& a : attributes_of(kind)) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribDivisor(a.location, divisor);
    }
    // Unbound so that later attribute calls elsewhere do not change this vertex array.
    glBindVertexArray(0);
    gl_label(GlKind::VertexArray, name, label_of(kind));
    return pipeline;
}

void Pipeline::bind() const {
    glUseProgram(program_);
    glBindVertexArray(vertex_array_.name());

    // GL state outlives a draw, so it is set outright here instead of relying on what the previous
    // pipeline left.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_PRIMITIVE_RESTART);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    // Alpha adds up the same way for straight and premultiplied colours: 0.5 drawn over 0.5 stores
    // 0.5 + 0.5 x (1 - 0.5) = 0.75.
    glBlendEquation(GL_FUNC_ADD);
    // Straight colours blend by their alpha; a layer's are already multiplied by it.
    glBlendFuncSeparate(kind_ == PipelineKind::Layer ? GL_ONE : GL_SRC_ALPHA,
                        GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    set_enabled(GL_FRAMEBUFFER_SRGB, is_srgb(format_.color));

    set_enabled(GL_MULTISAMPLE, format_.samples >= 2);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_SAMPLE_MASK);

    // With a depth-stencil attachment every test passes and nothing is written.
    const bool depth = format_.depth_stencil.has_value();
    set_enabled(GL_DEPTH_TEST, depth);
    set_enabled(GL_STENCIL_TEST, depth);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Pipeline::draw_instances(const GlBuffer& instances, std::uint32_t first,
                              std::uint32_t end) const {
    ensure(kind_ != PipelineKind::Mesh, "Pipeline::draw_instances: a quad or image pipeline");
    // A reversed range draws nothing, as an empty one does; without this the unsigned end - first
    // would wrap to a huge count.
    if (end <= first) return;
    // The pointers set next are stored in whichever vertex array is bound, so it has to be this
    // pipeline's own.
    glBindVertexArray(vertex_array_.name());
    point_attributes(kind_, instances.name(), std::uintptr_t{first} * sizeof(Instance));
    // The attributes are equal for all six vertices of an instance, so only gl_VertexID tells its
    // corners apart.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(end - first));
}

void Pipeline::draw_indexed(const GlBuffer& vertices, const GlBuffer& indices, std::uint32_t first,
                            std::uint32_t end) const {
    ensure(kind_ == PipelineKind::Mesh, "Pipeline::draw_indexed: the mesh pipeline");
    if (end <= first) return;
    glBindVertexArray(vertex_array_.name());
    point_attributes(kind_, vertices.name(), 0);
    // The element buffer binding is part of the vertex array, so it is made after that array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.name());
    // The last argument is a byte offset into the index buffer: a first index of 6 starts 24 bytes
    // in.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::uintptr_t{first} * sizeof(std::uint32_t)));
}

Pipelines Pipelines::create(const Shaders& shaders, const TargetFormat& format) {
    return {.quad = Pipeline::create(PipelineKind::Quad, shaders, format),
            .image = Pipeline::create(PipelineKind::Image, shaders, format),
            .mesh = Pipeline::create(PipelineKind::Mesh, shaders, format),
            .layer = Pipeline::create(PipelineKind::Layer, shaders, format)};
}

const Pipelines& PipelineCache::get(const Shaders& shaders, const TargetFormat& format) {
    // The shaders matter only when a format is first asked for; later calls return the set made
    // then.
    auto [it, inserted] = sets_.try_emplace(format);
    if (inserted) it->second = std::make_unique<Pipelines>(Pipelines::create(shaders, format));
    return *it->second;
}

// Answers null instead of making a set, so const drawing code can use it.
const Pipelines* PipelineCache::find(const TargetFormat& format) const {
    auto it = sets_.find(format);
    return it == sets_.end() ? nullptr : it->second.get();
}

}  // namespace vorla
