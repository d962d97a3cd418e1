/*
 * Holds the GLSL 3.30 sources that draw quads, images, meshes and mesh layers. Each source opens
 * with the same prelude, so #version comes first and the Screen block has one layout everywhere.
 * Two switches in that block steer the programs: params.x above 0.5 means colours are handled as
 * linear values, and params.y above 0.5 turns on the snapping of quad edges. Vertex stages convert
 * colours through srgb_to_linear, which returns them untouched when params.x is low; the image
 * fragment stage does the opposite conversion for its texels in just that case.
 */
#include "vorla-render/shader_sources.hpp"

namespace vorla::shader_sources {

// Sources are assembled from these pieces by adjacent string literals.
#define VORLA_GLSL_PRELUDE                                     \
    "#version 330 core\n"                                      \
    "layout(std140) uniform Screen {\n"                        \
    "    mat4 proj;\n"                                         \
    "    vec4 params;\n"                                       \
    "} screen;\n"                                              \
    "\n"                                                       \
    "vec4 srgb_to_linear(vec4 c) {\n"                          \
    "    if (screen.params.x < 0.5) return c;\n"               \
    "    bvec3 low = lessThanEqual(c.rgb, vec3(0.04045));\n"   \
    "    vec3 lo = c.rgb / 12.92;\n"                           \
    "    vec3 hi = pow((c.rgb + 0.055) / 1.055, vec3(2.4));\n" \
    "    return vec4(mix(hi, lo, low), c.a);\n"                \
    "}\n"

// The quad and image programs expand one instance into two triangles from gl_VertexID.
// On a multisampled target each edge moves to the pixel edge at or after it, so that the
// quad covers the pixels whose centres it covers, as on a single-sampled target.
#define VORLA_GLSL_QUAD_EXPANSION                                                   \
    "layout(location = 0) in vec2 pos;\n"                                           \
    "layout(location = 1) in vec2 size;\n"                                          \
    "layout(location = 2) in vec2 uv_min;\n"                                        \
    "layout(location = 3) in vec2 uv_max;\n"                                        \
    "layout(location = 4) in vec4 color;\n"                                         \
    "\n"                                                                            \
    "const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0),\n"             \
    "                                vec2(0.0, 1.0), vec2(0.0, 1.0),\n"             \
    "                                vec2(1.0, 0.0), vec2(1.0, 1.0));\n"            \
    "\n"                                                                            \
    "vec2 placed_corner(vec2 corner) {\n"                                           \
    "    if (screen.params.y < 0.5) return corner;\n"                               \
    "    vec2 snapped = ceil(pos + corner * size - 0.5);\n"                         \
    "    vec2 placed = corner;\n"                                                   \
    "    if (size.x > 0.0) placed.x = (snapped.x - pos.x) / size.x;\n"              \
    "    if (size.y > 0.0) placed.y = (snapped.y - pos.y) / size.y;\n"              \
    "    return placed;\n"                                                          \
    "}\n"                                                                           \
    "\n"                                                                            \
    "// Sets the clip position and uv of this vertex; answers its placed corner.\n" \
    "vec2 place_vertex(out vec2 uv) {\n"                                            \
    "    vec2 corner = placed_corner(corners[gl_VertexID]);\n"                      \
    "    gl_Position = screen.proj * vec4(pos + corner * size, 0.0, 1.0);\n"        \
    "    uv = uv_min + (uv_max - uv_min) * corner;\n"                               \
    "    return corner;\n"                                                          \
    "}\n"

const std::string_view quad_vertex = VORLA_GLSL_PRELUDE VORLA_GLSL_QUAD_EXPANSION R"(
layout(location = 5) in vec4 border_color;
layout(location = 6) in vec4 radius;
layout(location = 7) in vec4 sides;
layout(location = 8) in float border;
layout(location = 9) in vec4 shape;
layout(location = 10) in float mode;

out vec2 v_uv;
out vec4 v_color;
out vec4 v_border_color;
out vec2 v_local;
out vec2 v_half_size;
out vec4 v_radius;
out vec4 v_sides;
out float v_border;
out vec2 v_world;
out vec4 v_shape;
flat out float v_mode;

void main() {
    vec2 corner = place_vertex(v_uv);
    v_color = srgb_to_linear(color);
    v_border_color = srgb_to_linear(border_color);
    v_local = corner * size;
    v_half_size = size * 0.5;
    v_radius = radius;
    v_sides = sides;
    v_border = border;
    v_world = pos + corner * size;
    v_shape = shape;
    v_mode = mode;
}
)";

// v_mode picks the meaning of the shared inputs. Above 1.5, v_shape is a rectangle's origin and
// size and v_border the blur: with blur 8, alpha is 0.5 on the edge and 0 at 8 pixels outside, so
// the quad must reach that far. Above 0.5, v_shape holds a segment's ends, v_border its half
// width, v_sides the neighbours' far ends and v_radius.xy whether they exist; with half width 2,
// alpha is 0.5 at distance 2 and 0 at 2.5. Otherwise it is a box whose alpha is scaled by the
// atlas, so a solid fill needs a fully covered texel.
const std::string_view quad_fragment = VORLA_GLSL_PRELUDE R"(
uniform sampler2D atlas;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_border_color;
in vec2 v_local;
in vec2 v_half_size;
in vec4 v_radius;
in vec4 v_sides;
in float v_border;
in vec2 v_world;
in vec4 v_shape;
flat in float v_mode;

layout(location = 0) out vec4 out_color;

// Distances closer than this count as equal: interpolated positions carry rounding errors far
// below a pixel, and ties between edges or segments must still go the stated way.
const float tie = 1e-3;

// p from the centre, y downwards; each quadrant takes its own corner's radius.
float sdf_round_rect(vec2 p, vec2 half_size, vec4 radii) {
    float r;
    if (p.x <= 0.0)
        r = p.y <= 0.0 ? radii.x : radii.w;
    else
        r = p.y <= 0.0 ? radii.y : radii.z;
    vec2 q = abs(p) - half_size + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float sdf_segment(vec2 p, vec2 a, vec2 b) {
    vec2 ba = b - a;
    vec2 pa = p - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h);
}

void main() {
    // Sampling and the derivative happen before any branch: both need uniform control flow.
    float coverage = texture(atlas, v_uv).r;
    vec2 p = v_local - v_half_size;
    float d = sdf_round_rect(p, v_half_size, v_radius);
    float aa = max(fwidth(d), 1e-4);

    if (v_mode > 1.5) {
        vec2 half_s = v_shape.zw * 0.5;
        float d_s = sdf_round_rect(v_world - (v_shape.xy + half_s), half_s, v_radius);
        float blur = max(v_border, 0.001);
        float alpha = 1.0 - smoothstep(-blur, blur, d_s);
        out_color = vec4(v_color.rgb, v_color.a * alpha);
        return;
    }

    if (v_mode > 0.5) {
        // In a polyline a pixel belongs to its nearest segment, a tie to the earlier one, so
        // a translucent joint is blended once.
        vec2 a = v_shape.xy;
        vec2 b = v_shape.zw;
        float mine = sdf_segment(v_world, a, b);
        if (v_radius.x > 0.5 && sdf_segment(v_world, v_sides.xy, a) <= mine + tie) discard;
        if (v_radius.y > 0.5 && sdf_segment(v_world, b, v_sides.zw) < mine - tie) discard;
        float alpha = clamp(0.5 - (mine - v_border), 0.0, 1.0);
        out_color = vec4(v_color.rgb, v_color.a * alpha);
        return;
    }

    if (all(lessThanEqual(v_radius, vec4(0.0))) && v_border <= 0.0) {
        out_color = vec4(v_color.rgb, v_color.a * coverage);
        return;
    }

    float shape_alpha = clamp(0.5 - d / aa, 0.0, 1.0);
    vec4 col = v_color;
    if (v_border > 0.0) {
        float t = clamp(0.5 + (d + v_border) / aa, 0.0, 1.0);
        // The nearest edge's flag; ties go to the first of left, right, top, bottom.
        float best = p.x + v_half_size.x;
        float flag = v_sides.w;
        float right = v_half_size.x - p.x;
        if (right < best - tie) { best = right; flag = v_sides.y; }
        float top = p.y + v_half_size.y;
        if (top < best - tie) { best = top; flag = v_sides.x; }
        float bottom = v_half_size.y - p.y;
        if (bottom < best - tie) { best = bottom; flag = v_sides.z; }
        col = mix(v_color, v_border_color, t * flag);
    }
    out_color = vec4(col.rgb, col.a * coverage * shape_alpha);
}
)";

// Ignores the returned corner, since the image stage needs only uv and tint. The tint and the
// texel must be in the same encoding when image_fragment multiplies them: with params.x high both
// are linear, with it low the tint stays as given and the texel is encoded first. In the second
// case a linear texel of 0.214 becomes 0.5, and a tint of 0.5 makes it 0.25. Alpha skips both
// curves and is simply multiplied.
const std::string_view image_vertex = VORLA_GLSL_PRELUDE VORLA_GLSL_QUAD_EXPANSION R"(
out vec2 v_uv;
out vec4 v_color;

void main() {
    place_vertex(v_uv);
    v_color = srgb_to_linear(color);
}
)";

// Sampled texels are linear (image textures decode sRGB themselves): a plain target needs
// them encoded again, an sRGB target encodes them itself.
const std::string_view image_fragment = VORLA_GLSL_PRELUDE R"(
uniform sampler2D image;

in vec2 v_uv;
in vec4 v_color;

layout(location = 0) out vec4 out_color;

vec4 linear_to_srgb(vec4 c) {
    if (screen.params.x > 0.5) return c;
    vec3 v = clamp(c.rgb, 0.0, 1.0);
    bvec3 low = lessThanEqual(v, vec3(0.0031308));
    vec3 lo = v * 12.92;
    vec3 hi = 1.055 * pow(v, vec3(1.0 / 2.4)) - 0.055;
    return vec4(mix(hi, lo, low), c.a);
}

void main() {
    out_color = linear_to_srgb(texture(image, v_uv)) * v_color;
}
)";

// Mesh edges are not anti-aliased here: smooth meshes rely on multisampling or fade their
// own colours.
const std::string_view mesh_vertex = VORLA_GLSL_PRELUDE R"(
layout(location = 0) in vec2 pos;
layout(location = 1) in vec4 color;

out vec4 v_color;

void main() {
    gl_Position = screen.proj * vec4(pos, 0.0, 1.0);
    v_color = srgb_to_linear(color);
}
)";

// Passes the colour on unchanged because mesh_vertex has already converted it, so a triangle is
// interpolated in the space the target blends in. With params.x high, halfway between black and
// white is linear 0.5, which an sRGB target stores as about 0.735; with it low the halfway value
// is stored as 0.5. The colour is not multiplied by its alpha here, whereas layer_fragment outputs
// premultiplied texels, so the two cannot share blend factors.
const std::string_view mesh_fragment = VORLA_GLSL_PRELUDE R"(
in vec4 v_color;

layout(location = 0) out vec4 out_color;

void main() {
    out_color = v_color;
}
)";

// A mesh layer laid over the frame: its texels are premultiplied, as the layer's blending
// left them, and land one to one on the target's pixels. Its coordinates are texels.
const std::string_view layer_fragment = VORLA_GLSL_PRELUDE R"(
uniform sampler2D layer;

in vec2 v_uv;

layout(location = 0) out vec4 out_color;

void main() {
    ivec2 size = textureSize(layer, 0);
    ivec2 texel = clamp(ivec2(v_uv), ivec2(0), size - 1);
    out_color = texelFetch(layer, texel, 0);
}
)";

#undef VORLA_GLSL_PRELUDE
#undef VORLA_GLSL_QUAD_EXPANSION

}  // namespace vorla::shader_sources
