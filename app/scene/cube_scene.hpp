#pragma once
// CubeScene: the geometry of the 3D cube for one look, built once per look and then only
// placed, cubie by cubie, by the cube view's paint: the rounded body of one cubie, the nine
// sticker forms a face can carry, and the logo of the U centre. Cube space: x towards R,
// y towards U, z towards F; cubie centres at -1, 0, 1 on each axis, one cubie a unit cell.

#include <array>
#include <vector>

#include "app/scene/body_patch.hpp"
#include "app/scene/logo.hpp"
#include "app/scene/sticker_shape.hpp"
#include "app/settings/cube_look.hpp"

namespace tarvolen {

// The numbers a look's shape settings come to, each setting clamped to its range first
// (a number that is not finite counts as its default).
struct SceneParameters {
    float radius = 0.0f;       // rounding radius of the body's and the stickers' edges
    float flat_half = 0.0f;    // half width of a body face's flat part
    float sticker_half = 0.0f; // half size of a corner or edge sticker
    float edge_bulge = 0.0f;   // bulge of an edge sticker's inner side
    float center_bulge = 0.0f; // bulge of each side of a centre sticker
    float center_half = 0.0f;  // half size of a centre sticker

    static SceneParameters of(const CubeLook& look);
};

// Sticker forms by their place (a, b) on a face, along the face frame's two axes.
enum StickerPlace : std::size_t {
    corner_pp, corner_mp, corner_mm, corner_pm,  // (1, 1) (-1, 1) (-1, -1) (1, -1)
    edge_0m, edge_p0, edge_0p, edge_m0,          // (0, -1) (1, 0) (0, 1) (-1, 0)
    centre_00,
};

// The form of the sticker at (a, b), each -1, 0 or 1.
std::size_t sticker_place(int a, int b);

struct CubeScene {
    std::vector<BodyPatch> body;
    std::array<StickerShape, 9> stickers;
    std::vector<LogoQuad> logo;  // empty with the logo off
    CubeLook look;
    bool rounded = false;
    float seam_depth = 0.0f;   // how far the plate that fills the groove between cubies sits
    float seam_corner = 0.0f;  // the same where two grooves cross
    float flat_half = 0.0f;

    static CubeScene build(const CubeLook& look);
};

}  // namespace tarvolen
