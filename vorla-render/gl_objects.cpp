/*
 * Turns a GlKind into the matching GL calls to delete, label and read back an object. Everything
 * here acts on the current context, and both label functions ask gl_has_debug first, because their
 * entry points need KHR_debug.
 */
#include "vorla-render/gl_objects.hpp"

#include <epoxy/gl.h>

namespace vorla {

namespace {

GLenum label_identifier(GlKind kind) {
    switch (kind) {
        case GlKind::Buffer:
            return GL_BUFFER;
        case GlKind::Texture:
            return GL_TEXTURE;
        case GlKind::Sampler:
            return GL_SAMPLER;
        case GlKind::Program:
            return GL_PROGRAM;
        case GlKind::Shader:
            return GL_SHADER;
        case GlKind::VertexArray:
            return GL_VERTEX_ARRAY;
        case GlKind::Framebuffer:
            return GL_FRAMEBUFFER;
        case GlKind::Renderbuffer:
            return GL_RENDERBUFFER;
    }
    // Reached only by a value outside the enumerators; without a default case the compiler can
    // warn when a new kind lacks its own.
    return GL_NONE;
}

}  // namespace

void gl_delete(GlKind kind, unsigned name) {
    // Programs and shaders are deleted by value, the other kinds as an array of one, which needs
    // an addressable copy.
    GLuint n = name;
    switch (kind) {
        case GlKind::Buffer:
            glDeleteBuffers(1, &n);
            break;
        case GlKind::Texture:
            glDeleteTextures(1, &n);
            break;
        case GlKind::Sampler:
            glDeleteSamplers(1, &n);
            break;
        case GlKind::Program:
            glDeleteProgram(n);
            break;
        case GlKind::Shader:
            glDeleteShader(n);
            break;
        case GlKind::VertexArray:
            glDeleteVertexArrays(1, &n);
            break;
        case GlKind::Framebuffer:
            glDeleteFramebuffers(1, &n);
            break;
        case GlKind::Renderbuffer:
            glDeleteRenderbuffers(1, &n);
            break;
    }
}

bool gl_has_debug() {
    // KHR_debug became core in OpenGL 4.3, which epoxy reports as 43.
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
}

void gl_label(GlKind kind, unsigned name, std::string_view label) {
    if (!gl_has_debug()) return;
    // The length is passed explicitly, so the view needs no terminating zero.
    glObjectLabel(label_identifier(kind), name, static_cast<GLsizei>(label.size()), label.data());
}

std::string gl_label_of(GlKind kind, unsigned name) {
    if (!gl_has_debug()) return {};
    // Stays 0 if the query fails, giving an empty string. GL writes at most 255 characters plus a
    // terminator, which the length leaves out.
    GLsizei length = 0;
    char text[256];
    glGetObjectLabel(label_identifier(kind), name, sizeof text, &length, text);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace vorla
