#include "vorla-render/render_pass.hpp"

#include <epoxy/gl.h>

#include <cmath>

#include "vorla-render/batch.hpp"

namespace vorla {

namespace {

double srgb_to_linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

ClearColor clear_color_for(const Rgba& color, ColorFormat format) {
    ClearColor clear{color.r, color.g, color.b, color.a};
    if (is_srgb(format)) {
        clear.r = srgb_to_linear(clear.r);
        clear.g = srgb_to_linear(clear.g);
        clear.b = srgb_to_linear(clear.b);
    }
    return clear;
}

RenderPass::RenderPass(unsigned framebuffer, std::uint32_t width, std::uint32_t height,
                       ColorFormat format, const ClearColor& clear)
    : height_(height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glDisable(GL_SCISSOR_TEST);
    // The clear colour is linear on an sRGB target, which encodes it as it stores.
    if (is_srgb(format))
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<GLfloat>(clear.r), static_cast<GLfloat>(clear.g),
                 static_cast<GLfloat>(clear.b), static_cast<GLfloat>(clear.a));
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

RenderPass::~RenderPass() {
    glDisable(GL_SCISSOR_TEST);
}

void RenderPass::set_scissor(const Scissor& scissor) const {
    const std::int64_t bottom =
        std::int64_t{height_} - std::int64_t{scissor.y} - std::int64_t{scissor.height};
    glScissor(static_cast<GLint>(scissor.x), static_cast<GLint>(bottom),
              static_cast<GLsizei>(scissor.width), static_cast<GLsizei>(scissor.height));
}

}  // namespace vorla
