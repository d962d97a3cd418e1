/*
 * Holds the rules for a cube look's numbers and colours: defaults, ranges, and the way in from a
 * settings record. Numbers are reached by position through a table of member pointers, so reading,
 * storing, clamping and resetting share one order. Clamping happens when a record is read, while
 * set_shape stores finite numbers as they come.
 */
#include "app/settings/cube_look.hpp"

#include <algorithm>
#include <cmath>

#include "app/quoted_text.hpp"
#include "app/settings/color_scheme.hpp"
#include "app/settings/cube_settings.hpp"
#include "app/settings/settings_keys.hpp"
#include "cube-core/invariant.hpp"
#include "vorla-ui/color/color.hpp"

namespace tarvolen {
namespace {

// Same order as shape_fields below; position 8, center_size, is the one that starts at 0.5.
constexpr std::array<ShapeRange, CubeLook::shape_count> ranges{{
    {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {-1, 1}, {0.5f, 1}, {0, 1}, {-1, 1},
}};

// The numbers in their addressing order.
constexpr std::array<float CubeLook::*, CubeLook::shape_count> shape_fields{
    &CubeLook::roundness,   &CubeLook::space,       &CubeLook::corner_outer,
    &CubeLook::corner_side, &CubeLook::corner_inner, &CubeLook::edge_outer,
    &CubeLook::edge_inner,  &CubeLook::edge_curve,  &CubeLook::center_size,
    &CubeLook::center_corners, &CubeLook::center_curve};

// Checks the slot before it is used as an array index.
std::size_t slot_of(ColorTarget target) {
    ensure(target.slot < CubeLook::color_count, "colour targets are slots 0 to 7");
    return target.slot;
}

constexpr vorla::Rgba gap_color{0.07f, 0.07f, 0.08f, 1.0f};
constexpr vorla::Rgba logo_color{0.1f, 0.62f, 0.55f, 1.0f};

}  // namespace

// Runs as the initializer of the colors member, so building a CubeLook in here would recurse
// without end.
std::array<vorla::Rgba, CubeLook::color_count> CubeLook::default_colors() {
    std::array<vorla::Rgba, color_count> out;
    const auto faces = ColorScheme::standard().colors();
    for (std::size_t i = 0; i < faces.size(); ++i) out[i] = faces[i];
    out[ColorTarget::Gap.slot] = gap_color;
    out[ColorTarget::Logo.slot] = logo_color;
    return out;
}

// Reads the number from a fresh look, which leaves the member initializers as the single place for
// defaults.
float CubeLook::shape_default(std::size_t index) {
    return CubeLook{}.shape(index);
}

ShapeRange CubeLook::shape_range(std::size_t index) {
    ensure(index < shape_count, "shape numbers are 0 to 10");
    return ranges[index];
}

float CubeLook::clamped_shape(std::size_t index, float value) {
    const ShapeRange range = shape_range(index);
    // std::clamp would hand a NaN back unchanged, since its comparisons with NaN are false.
    // Infinities need no such case: they end at the nearer bound.
    if (std::isnan(value)) return shape_default(index);
    return std::clamp(value, range.min, range.max);
}

std::expected<CubeLook, std::string> CubeLook::from_settings(const CubeSettings& settings) {
    CubeLook look;
    for (std::size_t slot = 0; slot < color_count; ++slot) {
        const std::string& text = settings.colors.*settings_keys::color_fields[slot];
        const auto color = vorla::Color::from_hex(text);
        // The first bad text ends the read, and the partly filled look is dropped with it.
        if (!color) return std::unexpected(quoted_text(text) + " is not a color like #12AB34");
        look.set_color(ColorTarget{static_cast<std::uint8_t>(slot)}, *color);
    }
    // Pairs two member tables by position, so both must list the eleven numbers in the same order;
    // a center_size of 0.3 arrives as 0.5.
    for (std::size_t i = 0; i < shape_count; ++i)
        look.*shape_fields[i] = clamped_shape(i, settings.*settings_keys::shape_fields[i]);
    look.logo = settings.logo;
    return look;
}

float CubeLook::shape(std::size_t index) const {
    ensure(index < shape_count, "shape numbers are 0 to 10");
    return this->*shape_fields[index];
}

bool CubeLook::set_shape(std::size_t index, float value) {
    if (index >= shape_count || !std::isfinite(value)) return false;
    this->*shape_fields[index] = value;
    return true;
}

vorla::Rgba CubeLook::color(ColorTarget target) const { return colors[slot_of(target)]; }

void CubeLook::set_color(ColorTarget target, vorla::Rgba value) {
    // Forced here so that colours stored through this method are opaque whatever the caller
    // passes.
    value.a = 1.0f;
    colors[slot_of(target)] = value;
}

void CubeLook::reset_shape() {
    const CubeLook fresh;
    for (float CubeLook::*field : shape_fields) this->*field = fresh.*field;
}

}  // namespace tarvolen
