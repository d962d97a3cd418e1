/*
 * Creates offscreen frames and clears, draws into and resolves them. A single-sample frame keeps
 * its colour in a texture that can be sampled directly; a multisampled one uses a renderbuffer,
 * whose pixels are read by resolving them into another framebuffer. The methods set the GL state
 * they depend on and do not restore what was there before, so callers must set their own scissor,
 * masks and sRGB state afterwards.
 */
#include "vorla-render/framebuffer.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "vorla-render/gpu_device.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

GLenum color_internal_format(ColorFormat format) {
    return is_srgb(format) ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

GLenum depth_internal_format(DepthStencilFormat format) {
    return format == DepthStencilFormat::Depth24Stencil8 ? GL_DEPTH24_STENCIL8
                                                         : GL_DEPTH32F_STENCIL8;
}

}  // namespace

Framebuffer Framebuffer::create(std::shared_ptr<const GpuDevice> device, std::string_view label,
                                const FramebufferDesc& desc) {
    Framebuffer frame;
    frame.device_ = std::move(device);
    frame.desc_ = desc;
    // GL does not accept an attachment without pixels as complete, so zero sizes become 1. The
    // adjusted values are stored, and later viewports and size checks use them.
    frame.desc_.width = std::max(desc.width, 1u);
    frame.desc_.height = std::max(desc.height, 1u);
    frame.desc_.format.samples = std::max(desc.format.samples, 1u);
    const auto width = static_cast<GLsizei>(frame.desc_.width);
    const auto height = static_cast<GLsizei>(frame.desc_.height);
    const auto samples = static_cast<GLsizei>(frame.desc_.format.samples);

    GLuint name = 0;
    glGenFramebuffers(1, &name);
    // `name` is reused for the attachments below, so the framebuffer's name is kept here and read
    // back for its label at the end.
    frame.framebuffer_ = GlFramebuffer(name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);

    const GLenum color_format = color_internal_format(desc.format.color);
    if (samples == 1) {
        glGenTextures(1, &name);
        frame.texture_ = GlTexture(name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The texture has one level. With the default maximum level, a mipmap filter would find it
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(color_format), width, height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        gl_label(GlKind::Texture, name, label);
    } else {
        glGenRenderbuffers(1, &name);
        frame.color_buffer_ = GlRenderbuffer(name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color_format, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
        gl_label(GlKind::Renderbuffer, name, label);
    }
    if (desc.format.depth_stencil) {
        glGenRenderbuffers(1, &name);
        frame.depth_buffer_ = GlRenderbuffer(name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        // Zero asks for storage without multisampling, which matches the colour texture; a request
        // for 1 may be given more samples, and differing counts make the framebuffer incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples == 1 ? 0 : samples,
                                         depth_internal_format(*desc.format.depth_stencil), width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  name);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The status is that of the bound framebuffer, so it must be read before the unbinding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ensure(status == GL_FRAMEBUFFER_COMPLETE, "an offscreen framebuffer is complete");
    gl_label(GlKind::Framebuffer, frame.framebuffer_.name(), label);
    return frame;
}

void Framebuffer::bind_for_drawing() const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.name());
    glViewport(0, 0, static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height));
    // A scissor left from earlier drawing would also cut off clears.
    glDisable(GL_SCISSOR_TEST);
}

void Framebuffer::clear(float r, float g, float b, float a) const {
    bind_for_drawing();
    // With sRGB writes on, the clear colour is taken as linear and encoded when stored; otherwise
    // it is stored as given.
    if (is_srgb(desc_.format.color))
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    // Write masks limit clears too, so a mask left closed by an earlier draw would keep old
    // contents in that buffer.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Framebuffer::resolve_into(const Framebuffer& single) const {
    // A multisampled blit cannot scale, so both frames must have the same size.
    ensure(single.desc_.format.samples == 1 && single.desc_.width == desc_.width &&
               single.desc_.height == desc_.height,
           "a multisampled frame resolves into a single-sample frame of its size");
    resolve_into(single.framebuffer_.name());
}

void Framebuffer::resolve_into(unsigned framebuffer) const {
    resolve_into(framebuffer, Scissor{0, 0, desc_.width, desc_.height});
}

void Framebuffer::resolve_into(unsigned framebuffer, const Scissor& part) const {
    // GL counts rows from the bottom.
    const auto x0 = static_cast<GLint>(part.x);
    // In a frame 100 high, a part at y 10 with height 20 becomes rows 70 to 90. The part must lie
    // inside the frame, because the subtraction is unsigned and would wrap.
    const auto y0 = static_cast<GLint>(desc_.height - part.y - part.height);
    const auto x1 = x0 + static_cast<GLint>(part.width);
    const auto y1 = y0 + static_cast<GLint>(part.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.name());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Blits obey the scissor test, which would otherwise trim the part.
    glDisable(GL_SCISSOR_TEST);
    // An sRGB frame averages its samples as linear values, as the blender saw them.
    if (is_srgb(desc_.format.color))
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    // Source and destination rectangles are the same, as resolving requires. Only colour is
    // copied; depth and stencil stay behind.
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

}  // namespace vorla
