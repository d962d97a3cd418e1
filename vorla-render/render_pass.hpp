#pragma once
// One render pass as GL has it: a framebuffer bound for drawing over its whole viewport,
// cleared at the start, with the scissor test on while batches replay. Scissor rectangles
// arrive with the origin top-left, as the paint list has it, and are flipped to GL's
// bottom-left origin here.

#include <cstdint>

#include "vorla-render/batch.hpp"

#include "vorla-render/target_format.hpp"
#include "vorla-ui/palette.hpp"

namespace vorla {

// A clear colour as the GPU is given it: the frame's sRGB colour, decoded to linear for an
// sRGB target (whose blender and store work on linear values); alpha unchanged.
struct ClearColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

ClearColor clear_color_for(const Rgba& color, ColorFormat format);

class RenderPass {
  public:
    // "vorla pass": binds the framebuffer, sets the viewport to width x height and clears
    // colour to `clear`.
    RenderPass(unsigned framebuffer, std::uint32_t width, std::uint32_t height, ColorFormat format,
               const ClearColor& clear);
    // The same over the pixels of `damage` alone (origin top-left): only they are cleared and
    // drawn, and the rest of the framebuffer keeps what it holds.
    RenderPass(unsigned framebuffer, std::uint32_t width, std::uint32_t height, ColorFormat format,
               const ClearColor& clear, const Scissor& damage);
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;
    // Turns the scissor test off again.
    ~RenderPass();

    // Draws inside `scissor`, within the pass's damage.
    void set_scissor(const Scissor& scissor) const;
    // Whether any of `pixels` lies within the pass's damage.
    bool reaches(const Scissor& pixels) const;

  private:
    std::uint32_t height_;
    std::uint32_t damage_x0_ = 0;
    std::uint32_t damage_y0_ = 0;
    std::uint32_t damage_x1_;
    std::uint32_t damage_y1_;
};

}  // namespace vorla
