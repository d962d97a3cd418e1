/*
 * Turns GLSL text into linked, labelled GL programs whose bindings are already set, so that
 * drawing code has only to fill uniform binding 0 and texture unit 0. Each stage is compiled and
 * checked on its own, then the two are linked and the block and sampler are looked up by name. A
 * failure at any of these steps ends in one function that does not return, so a program that is
 * handed back has passed them all.
 */
#include "vorla-render/shaders.hpp"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "vorla-render/shader_sources.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating null and is 0 when there is no log; the buffer still gets
    // one byte. `written` leaves the null out, so the resize below drops it: a log of 5 characters
    // has length 6 and written 5.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (program)
        glGetProgramInfoLog(object, length, &written, log.data());
    else
        glGetShaderInfoLog(object, length, &written, log.data());
    log.resize(static_cast<std::size_t>(written));
    return log;
}

[[noreturn]] void fail(std::string_view label, std::string_view stage, const std::string& log) {
    broken_invariant(fmt::format("the built-in shaders compile: {} ({}): {}", label, stage, log));
}

GlShader compile(GLenum stage, std::string_view label, std::string_view source) {
    GlShader shader(glCreateShader(stage));
    const GLchar* text = source.data();
    // The length is passed along because a string_view need not end in a null.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader.name(), 1, &text, &length);
    glCompileShader(shader.name());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.name(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
        fail(label, stage == GL_VERTEX_SHADER ? "vertex stage" : "fragment stage",
             info_log(shader.name(), false));
    return shader;
}

}  // namespace

GlProgram build_program(std::string_view label, std::string_view vertex_source,
                        std::string_view fragment_source, std::string_view texture_uniform) {
    const GlShader vertex = compile(GL_VERTEX_SHADER, label, vertex_source);
    const GlShader fragment = compile(GL_FRAGMENT_SHADER, label, fragment_source);
    GlProgram program(glCreateProgram());
    glAttachShader(program.name(), vertex.name());
    glAttachShader(program.name(), fragment.name());
    glLinkProgram(program.name());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.name(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) fail(label, "link", info_log(program.name(), true));
    // GL keeps a shader object alive while it is attached to a program. Once detached, the two can
    // be freed as soon as they are deleted; the linked program does not need them.
    glDetachShader(program.name(), vertex.name());
    glDetachShader(program.name(), fragment.name());

    const GLuint block = glGetUniformBlockIndex(program.name(), "Screen");
    if (block == GL_INVALID_INDEX) fail(label, "link", "no active uniform block Screen");
    glUniformBlockBinding(program.name(), block, 0);
    if (!texture_uniform.empty()) {
        const GLint location =
            glGetUniformLocation(program.name(), std::string(texture_uniform).c_str());
        // A sampler that the linker finds unused has no location, so declaring it is not enough:
        // the shader has to read it.
        if (location < 0) fail(label, "link", fmt::format("no active sampler {}", texture_uniform));
        // glUniform1i writes to the program in use, hence the switch around it. Afterwards no
        // program is in use, whichever was before.
        glUseProgram(program.name());
        glUniform1i(location, 0);
        glUseProgram(0);
    }
    gl_label(GlKind::Program, program.name(), label);
    return program;
}

Shaders Shaders::create() {
    namespace src = shader_sources;
    Shaders shaders;
    shaders.quad = build_program("quad shader", src::quad_vertex, src::quad_fragment, "atlas");
    shaders.image = build_program("image shader", src::image_vertex, src::image_fragment, "image");
    shaders.mesh = build_program("mesh shader", src::mesh_vertex, src::mesh_fragment, "");
    shaders.layer = build_program("layer shader", src::image_vertex, src::layer_fragment, "layer");
    return shaders;
}

}  // namespace vorla
