#pragma once
// The records the GPU reads, byte for byte: the Screen uniform block (std140), the 120-byte
// Instance of the quad and image pipelines and the 24-byte mesh Vertex. All positions are
// pixels of the target, origin top-left, y downwards; colours are sRGB with straight alpha.

#include <cstddef>
#include <cstdint>

#include "vorla-render/target_format.hpp"

namespace vorla {

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Float2&) const = default;
};

struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    bool operator==(const Float4&) const = default;
};

// Uniform block "Screen", binding 0, in all three programs.
struct Screen {
    // Pixel space to clip space, column-major.
    float proj[16] = {};
    // x: 1 on an sRGB target; y: 1 on a target of 2 or more samples; z, w: 0.
    Float4 params;

    // The block for a target of width x height pixels, each taken as at least 1.
    static Screen for_target(float width, float height, const TargetFormat& format);
};

// Instance modes.
inline constexpr float instance_rectangle = 0.0f;
inline constexpr float instance_line_segment = 1.0f;
inline constexpr float instance_shadow = 2.0f;

struct Instance {
    Float2 pos;     // top-left corner
    Float2 size;    // extent
    Float2 uv_min;  // texture coordinate at the top-left corner
    Float2 uv_max;  // texture coordinate at the bottom-right corner
    Float4 color;   // fill, or the tint of an image
    Float4 border_color;
    // Corner radii top-left, top-right, bottom-right, bottom-left; for a line segment x and y
    // flag a previous and a next segment.
    Float4 radius;
    // Border sides top, right, bottom, left (1 = drawn); for a line segment the previous
    // segment's start (xy) and the next one's end (zw).
    Float4 sides = {1.0f, 1.0f, 1.0f, 1.0f};
    // Border width; half a line's width; a shadow's blur.
    float border = 0.0f;
    // A line's end points (x0, y0, x1, y1), or a shadow's rectangle (x, y, w, h).
    Float4 shape;
    float mode = instance_rectangle;
};

struct Vertex {
    Float2 pos;
    Float4 color;
};

static_assert(sizeof(Screen) == 80 && offsetof(Screen, params) == 64);
static_assert(sizeof(Instance) == 120);
static_assert(offsetof(Instance, pos) == 0 && offsetof(Instance, size) == 8 &&
              offsetof(Instance, uv_min) == 16 && offsetof(Instance, uv_max) == 24 &&
              offsetof(Instance, color) == 32 && offsetof(Instance, border_color) == 48 &&
              offsetof(Instance, radius) == 64 && offsetof(Instance, sides) == 80 &&
              offsetof(Instance, border) == 96 && offsetof(Instance, shape) == 100 &&
              offsetof(Instance, mode) == 116);
static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, color) == 8);

}  // namespace vorla
