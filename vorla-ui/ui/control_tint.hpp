#pragma once
// The colour arithmetic of control tints: an overlay laid over a base colour, and the mix of
// two colours in premultiplied form, so that a transparent end lends the mix no colour of
// its own. Straight alpha in and out.

#include <cstdint>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct WidgetNode;

// Check boxes, sliders, splitters, buttons and clickable panels answer hover and press. Their
// motion leaves out buttons and panels that refuse hover feedback; their tint under a
// sliding indicator leaves out link-style buttons, which have no background to tint.
enum class ControlRule : std::uint8_t { motion, tint };
bool is_control(const WidgetNode& record, ControlRule rule);

// `overlay`, its alpha the coverage, over `base`; transparent black when nothing covers.
Rgba lay_over(Rgba base, Rgba overlay);

// `a` at t <= 0, `b` at t >= 1, else mixed premultiplied by t; transparent black when the
// mixed alpha is not above 0.
Rgba mix_premultiplied(Rgba a, Rgba b, float t);

}  // namespace vorla
