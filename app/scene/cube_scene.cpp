/*
 * Turns a look's shape settings into the geometry of a cube. SceneParameters::of scales settings
 * to lengths, and CubeScene::build passes these on to the body patches, the sticker outlines and
 * meshes, and the logo. The Shape names are indexes into the look's settings, and the rows of
 * forms follow StickerPlace, so reordering either changes which value or sticker is used.
 */
#include "app/scene/cube_scene.hpp"

#include <algorithm>
#include <cmath>

#include "app/scene/sticker_outline.hpp"

namespace tarvolen {
namespace {

// A shape setting inside its range; one that is not a number counts as its default.
float setting(const CubeLook& look, std::size_t index) {
    // The finite test comes before the clamp because a NaN would pass through it; an infinity also
    // becomes the default, not an end of the range.
    const float value = look.shape(index);
    const ShapeRange range = CubeLook::shape_range(index);
    return std::clamp(std::isfinite(value) ? value : CubeLook::shape_default(index), range.min,
                      range.max);
}

enum Shape : std::size_t {
    roundness, space, corner_outer, corner_side, corner_inner, edge_outer, edge_inner,
    edge_curve, center_size, center_corners, center_curve,
};

}  // namespace

SceneParameters SceneParameters::of(const CubeLook& look) {
    SceneParameters out;
    out.radius = 0.2f * setting(look, roundness);
    out.flat_half = body_half - out.radius;
    // The cap of 0.502 takes over from a radius of about 0.058.
    out.sticker_half =
        std::min(0.485f + 0.29289323f * out.radius, 0.502f) - 0.14f * setting(look, space);
    out.edge_bulge = 0.25f * setting(look, edge_curve) * out.sticker_half;
    out.center_bulge = 0.25f * setting(look, center_curve) * out.sticker_half;
    // An outward bulge is taken off first, so the middle of the bulged side ends at center_size
    // times sticker_half.
    out.center_half =
        setting(look, center_size) * out.sticker_half - std::max(out.center_bulge, 0.0f);
    return out;
}

std::size_t sticker_place(int a, int b) {
    static constexpr std::size_t places[3][3] = {
        {corner_mm, edge_m0, corner_mp},  // a = -1, b = -1 0 1
        {edge_0m, centre_00, edge_0p},    // a = 0
        {corner_pm, edge_p0, corner_pp},  // a = 1
    };
    // The clamp keeps the indexes inside the table; (1, 0) reads row 2, column 1, which is
    // edge_p0.
    return places[std::clamp(a, -1, 1) + 1][std::clamp(b, -1, 1) + 1];
}

CubeScene CubeScene::build(const CubeLook& look) {
    const SceneParameters p = SceneParameters::of(look);
    const float e = p.sticker_half;
    const float o = setting(look, corner_outer) * e, s = setting(look, corner_side) * e;
    const float i = setting(look, corner_inner) * e;
    const float eo = setting(look, edge_outer) * e, ei = setting(look, edge_inner) * e;
    // An edge sticker's inner side is pulled in so that an outward bulge ends where the
    // straight side would have been.
    const float k = e - std::max(p.edge_bulge, 0.0f);
    const float h = p.center_half, c = setting(look, center_corners) * h;
    const float dE = p.edge_bulge, dC = p.center_bulge;

    struct Form {
        Sides half;
        Corners radii;
        Sides bulges;
    };
    // Each edge row puts k and dE on the side that faces the centre, and each corner row turns the
    // same radii one corner further.
    const std::array<Form, 9> forms{{
        {{e, e, e, e}, {o, s, i, s}, {}},
        {{e, e, e, e}, {s, o, s, i}, {}},
        {{e, e, e, e}, {i, s, o, s}, {}},
        {{e, e, e, e}, {s, i, s, o}, {}},
        {{k, e, e, e}, {ei, ei, eo, eo}, {dE, 0, 0, 0}},
        {{e, k, e, e}, {eo, ei, ei, eo}, {0, dE, 0, 0}},
        {{e, e, k, e}, {eo, eo, ei, ei}, {0, 0, dE, 0}},
        {{e, e, e, k}, {ei, eo, eo, ei}, {0, 0, 0, dE}},
        {{h, h, h, h}, {c, c, c, c}, {dC, dC, dC, dC}},
    }};

    CubeScene scene;
    scene.look = look;
    scene.rounded = p.radius > 0.0001f;
    scene.flat_half = p.flat_half;
    // The middle of a rounded edge lies radius times cos 45° beyond the flat part on both axes;
    // 0.002 less keeps the plate just beneath it.
    scene.seam_depth = p.flat_half + p.radius * 0.70710677f - 0.002f;
    scene.seam_corner = p.flat_half + p.radius * 0.5f - 0.002f;
    scene.body = body_patches(p.radius, scene.rounded);
    for (std::size_t n = 0; n < forms.size(); ++n)
        scene.stickers[n] =
            sticker_mesh(sticker_outline(forms[n].half, forms[n].radii, forms[n].bulges), p.radius);
    // An inward bulge, a negative dC, shrinks the logo along with the sticker's sides.
    if (look.logo) scene.logo = logo_quads(0.72f * (h + std::min(dC, 0.0f)));
    return scene;
}

}  // namespace tarvolen
