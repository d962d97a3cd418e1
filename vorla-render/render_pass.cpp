/*
 * Binds and clears a framebuffer, then confines drawing to a damage rectangle. The constructor
 * clamps the damage to the frame and stores its edges; batches are tested against those edges, and
 * scissors are cut to them before being flipped to GL's origin. The clear colour is used as given,
 * so it has to come from clear_color_for with the same format.
 */
#include "vorla-render/render_pass.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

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
    : RenderPass(framebuffer, width, height, format, clear, Scissor{0, 0, width, height}) {}

// The far edges are summed in 64 bits and then clamped. In 32 bits, x = 4294967295 with a width of
// 2 would wrap to 1; here both edges land on the frame's width and the damage is empty.
RenderPass::RenderPass(unsigned framebuffer, std::uint32_t width, std::uint32_t height,
                       ColorFormat format, const ClearColor& clear, const Scissor& damage)
    : height_(height),
      damage_x0_(std::min(damage.x, width)),
      damage_y0_(std::min(damage.y, height)),
      damage_x1_(static_cast<std::uint32_t>(
          std::min<std::uint64_t>(std::uint64_t{damage.x} + damage.width, width))),
      damage_y1_(static_cast<std::uint32_t>(
          std::min<std::uint64_t>(std::uint64_t{damage.y} + damage.height, height))) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // The clear colour is linear on an sRGB target, which encodes it as it stores.
    if (is_srgb(format))
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    // glClear obeys the colour mask, so a channel masked off by earlier drawing would keep its old
    // contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<GLfloat>(clear.r), static_cast<GLfloat>(clear.g),
                 static_cast<GLfloat>(clear.b), static_cast<GLfloat>(clear.a));
    // The clear, too, keeps to the damage.
    glEnable(GL_SCISSOR_TEST);
    // The whole frame cut to the damage is exactly the damage.
    set_scissor({0, 0, width, height});
    glClear(GL_COLOR_BUFFER_BIT);
}

RenderPass::~RenderPass() {
    glDisable(GL_SCISSOR_TEST);
}

// Edges are half-open: with damage from 10 to 20, pixels 0 to 10 do not reach it. Empty rectangles
// never do.
bool RenderPass::reaches(const Scissor& pixels) const {
    return pixels.width > 0 && pixels.height > 0 && pixels.x < damage_x1_ &&
           pixels.y < damage_y1_ && std::uint64_t{pixels.x} + pixels.width > damage_x0_ &&
           std::uint64_t{pixels.y} + pixels.height > damage_y0_;
}

void RenderPass::set_scissor(const Scissor& scissor) const {
    const std::uint64_t x0 = std::max(scissor.x, damage_x0_);
    const std::uint64_t y0 = std::max(scissor.y, damage_y0_);
    const std::uint64_t x1 =
        std::min<std::uint64_t>(std::uint64_t{scissor.x} + scissor.width, damage_x1_);
    const std::uint64_t y1 =
        std::min<std::uint64_t>(std::uint64_t{scissor.y} + scissor.height, damage_y1_);
    // Rectangles that do not meet give size 0 instead of wrapping below zero, and a scissor of
    // size 0 lets nothing through.
    const std::uint64_t width = x1 > x0 ? x1 - x0 : 0;
    const std::uint64_t height = y1 > y0 ? y1 - y0 : 0;
    // GL measures from the bottom edge: in a frame 100 high, rows 10 to 40 from the top become a
    // box that starts at 100 - 40 = 60.
    const std::int64_t bottom = std::int64_t{height_} - static_cast<std::int64_t>(y0 + height);
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(bottom), static_cast<GLsizei>(width),
              static_cast<GLsizei>(height));
}

}  // namespace vorla
