/*
 * Puts the screen block, or a texture with its sampler, at the binding points the programs read,
 * and makes the two kinds of sampler object. A bound sampler object overrides the texture's own
 * filter and wrap settings, so one texture can be drawn with different filters. Each bind stays in
 * the GL context until another replaces it.
 */
#include "vorla-render/bind_groups.hpp"

#include <epoxy/gl.h>

#include "vorla-render/texture_device.hpp"

namespace vorla {

void bind_screen(const GlBuffer& screen_buffer) {
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, screen_buffer.name());
}

void BindGroup::bind() const {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler);
}

GlSampler create_atlas_sampler() {
    GLuint name = 0;
    glGenSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blends four texels within one mipmap level; the last word picks the nearest level instead of
    // mixing two.
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, 32.0f);
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    gl_label(GlKind::Sampler, name, "atlas sampler");
    return GlSampler(name);
}

GlSampler create_image_sampler(ImageFilter magnification) {
    // The argument changes how enlarged images look; shrunken ones blend two mipmap levels either
    // way.
    const bool nearest = magnification == ImageFilter::Nearest;
    GLuint name = 0;
    glGenSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, 32.0f);
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    gl_label(GlKind::Sampler, name, nearest ? "nearest image sampler" : "image sampler");
    return GlSampler(name);
}

}  // namespace vorla
