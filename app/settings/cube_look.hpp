#pragma once
// CubeLook: everything the 3D cube needs to know about how it looks: eleven numbers that
// shape its pieces (addressed 0 to 10 in field order), eight colours (slots of ColorTarget)
// and whether the U centre carries the logo. A plain value: the app state holds one, the
// cube view compares it field by field (a NaN always differs) and rebuilds its scene on a
// change.

#include <array>
#include <cstddef>
#include <expected>
#include <string>

#include "app/settings/color_target.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct CubeSettings;

struct ShapeRange {
    float min = 0.0f;
    float max = 1.0f;
};

struct CubeLook {
    static constexpr std::size_t shape_count = 11;
    static constexpr std::size_t color_count = 8;

    float roundness = 0.45f;       // all pieces: roundness of the edges
    float space = 0.0f;            // all pieces: space between the panels
    float corner_outer = 0.0f;     // corner stickers: the corner at the cube's corner
    float corner_side = 0.0f;      // corner stickers: the corners along the cube's edges
    float corner_inner = 0.6f;     // corner stickers: the corner toward the centre
    float edge_outer = 0.0f;       // edge stickers: the corners at the cube's edge
    float edge_inner = 0.6f;       // edge stickers: the corners toward the centre
    float edge_curve = 0.15f;      // edge stickers: inner side bent in (-1) .. out (1)
    float center_size = 1.0f;      // centre stickers: size, 0.5 .. 1
    float center_corners = 0.5f;   // centre stickers: corners
    float center_curve = 0.0f;     // centre stickers: sides bent in (-1) .. out (1)
    std::array<vorla::Rgba, color_count> colors = default_colors();
    bool logo = true;

    static std::array<vorla::Rgba, color_count> default_colors();
    static float shape_default(std::size_t index);
    static ShapeRange shape_range(std::size_t index);
    // `value` brought into the range of position `index`; a NaN becomes the default.
    static float clamped_shape(std::size_t index, float value);

    // The look a settings record describes: its numbers clamped to their ranges, its
    // colours read from their texts at alpha 1, its logo switch. Fails with a message at
    // the first colour text that is no colour.
    static std::expected<CubeLook, std::string> from_settings(const CubeSettings& settings);

    // The shape number at a position 0 to 10.
    float shape(std::size_t index) const;
    // Stores a number unchanged (the settings page offers only its range); refuses, and
    // answers false for, a position past 10 or a number that is not finite.
    bool set_shape(std::size_t index, float value);

    vorla::Rgba color(ColorTarget target) const;
    // The colour goes in at alpha 1.
    void set_color(ColorTarget target, vorla::Rgba value);
    void set_logo(bool on) { logo = on; }

    // The eleven numbers to their defaults; colours and the logo switch stay.
    void reset_shape();
    // The eight colours to their defaults; numbers and the logo switch stay.
    void reset_colors() { colors = default_colors(); }

    friend bool operator==(const CubeLook&, const CubeLook&) = default;
};

}  // namespace tarvolen
