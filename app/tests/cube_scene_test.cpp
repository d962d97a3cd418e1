/*
 * Tests how a CubeLook becomes the shapes a cube is drawn from, and how 54 facelet letters become
 * coloured stickers on cubies. SceneParameters::of turns the look's settings into bounded lengths,
 * and the tests take its sticker_half, often called e, as the unit for expected outline points.
 * CubeScene::build yields the body patches, nine sticker shapes and the logo quads, whose counts,
 * positions and normals are checked against worked-out geometry. expect_well_formed holds the mesh
 * rules that rounded and flat stickers share. The last test covers input that ends the process
 * instead of returning an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/scene/cube_scene.hpp"
#include "app/scene/face_frame.hpp"
#include "app/scene/facelet_faces.hpp"
#include "app/scene/sticker_outline.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/facelets.hpp"

namespace tarvolen {
namespace {

using ::testing::HasSubstr;

float norm(Vec3 v) { return std::sqrt(dot(v, v)); }

// What every sticker shape holds, whatever the look.
void expect_well_formed(const StickerShape& shape, std::size_t rings) {
    const std::size_t l = shape.outline.size();
    // The bounds fit seven points on each of four sides plus one for a sharp corner or nine for a
    // rounded one: 28 + 4 = 32 up to 28 + 36 = 64. A failed ASSERT leaves only this helper, so the
    // calling test still goes on.
    ASSERT_GE(l, 32u);
    ASSERT_LE(l, 64u);
    EXPECT_EQ(shape.vertices.size(), 1 + rings * l);
    // One centre vertex fans out to the innermost ring with l triangles, and each gap between two
    // rings takes 2 l more. With 4 rings of 40 points that is 161 vertices and 7 * 40 = 280
    // triangles; a single ring leaves just the fan.
    EXPECT_EQ(shape.triangles.size(), (1 + 2 * (rings - 1)) * l);
    EXPECT_EQ(shape.rim.size(), l);
    for (const auto& tri : shape.triangles)
        for (std::uint32_t i : tri) EXPECT_LT(i, shape.vertices.size());
    for (const StickerVertex& v : shape.vertices) EXPECT_NEAR(norm(v.normal), 1.0f, 1e-5f);
    for (const RimPoint& r : shape.rim) {
        EXPECT_LE(r.lower.z, r.upper.z);
        EXPECT_EQ(r.lower.x, r.upper.x);
    }
    // Counter-clockwise: the outline's signed area is positive.
    double area = 0;
    // The shoelace sum is twice the area, which is enough for its sign. The modulo joins the last
    // point to the first; without that edge the outline would not be closed.
    for (std::size_t p = 0; p < l; ++p) {
        const Vec2 a = shape.outline[p], b = shape.outline[(p + 1) % l];
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_GT(area, 0);
}

TEST(CubeScene, DefaultLookIsRoundedWithFourRings) {
    const CubeScene scene = CubeScene::build(CubeLook{});
    EXPECT_TRUE(scene.rounded);
    ASSERT_EQ(scene.body.size(), 486u);
    for (std::size_t i = 0; i < 9; ++i) {
        // By the same count, one rounded corner gives 28 + 9 + 3 = 40, two give 28 + 18 + 2 = 48
        // and four give 64.
        const std::size_t expected = i < 4 ? 40 : i < 8 ? 48 : 64;
        EXPECT_EQ(scene.stickers[i].outline.size(), expected) << i;
        expect_well_formed(scene.stickers[i], 4);
        EXPECT_GT(scene.stickers[i].max_tilt, 0.0f);
    }
    // r = 0.09, so the flat part of a body face ends at 0.4.
    EXPECT_FLOAT_EQ(scene.flat_half, 0.4f);
    // Halfway round an edge of radius r the surface lies r / sqrt(2) beyond the flat part along
    // both axes, and the seam sits 0.002 below that: 0.4 + 0.0636 - 0.002 = 0.4616.
    EXPECT_FLOAT_EQ(scene.seam_depth, 0.4f + 0.09f * 0.70710677f - 0.002f);
    EXPECT_FLOAT_EQ(scene.seam_corner, 0.4f + 0.045f - 0.002f);
    EXPECT_EQ(scene.logo.size(), 9u);
    EXPECT_EQ(scene.look, CubeLook{});

    // The patches of one face come together, 81 to a face, and lie on the body's surface.
    const float r = 0.09f;
    for (std::size_t i = 0; i < scene.body.size(); ++i) {
        const BodyPatch& patch = scene.body[i];
        EXPECT_EQ(patch.face, axis_directions[i / 81]);
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = patch.corners[k];
            // Clamping gives the nearest point of an inner box of half side 0.4, and a rounded box
            // is what lies exactly r from it. On a flat part (0.2, 0.1, 0.49) clamps to (0.2, 0.1,
            // 0.4), a distance of 0.09; the same check holds on edges and corners.
            const Vec3 core{std::clamp(p.x, -0.4f, 0.4f), std::clamp(p.y, -0.4f, 0.4f),
                            std::clamp(p.z, -0.4f, 0.4f)};
            EXPECT_NEAR(norm(p - core), r, 1e-5f);
            EXPECT_NEAR(norm(patch.normals[k]), 1.0f, 1e-5f);
        }
    }
}

TEST(CubeScene, RoundnessZeroIsFlat) {
    CubeLook look;
    look.roundness = 0;
    const CubeScene scene = CubeScene::build(look);
    EXPECT_FALSE(scene.rounded);
    ASSERT_EQ(scene.body.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(scene.body[i].face, axis_directions[i]);
        EXPECT_EQ(scene.body[i].centre, (Vec2{0, 0}));
        for (const Vec3 n : scene.body[i].normals) EXPECT_EQ(n, axis_directions[i]);
    }
    for (const StickerShape& shape : scene.stickers) {
        expect_well_formed(shape, 1);
        EXPECT_EQ(shape.max_tilt, 0.0f);
    }
}

TEST(CubeScene, StickersReachTheRimWithoutSpaceAtFullRoundness) {
    CubeLook look;
    look.roundness = 1;
    look.space = 0;
    EXPECT_FLOAT_EQ(SceneParameters::of(look).sticker_half, 0.502f);
    const CubeScene scene = CubeScene::build(look);
    for (const StickerShape& shape : scene.stickers) expect_well_formed(shape, 4);
}

TEST(CubeScene, CornerRadiiAreCutToTheirLimit) {
    CubeLook look;
    // With each radius equal to the half side, the four arcs share the sticker's centre and the
    // square becomes a circle, so each outline point must lie e from the origin.
    look.corner_outer = look.corner_side = look.corner_inner = 1;  // each radius e
    const float e = SceneParameters::of(look).sticker_half;
    const CubeScene scene = CubeScene::build(look);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.stickers[i].outline.size(), 64u);
        for (const Vec2 p : scene.stickers[i].outline)
            EXPECT_NEAR(std::hypot(p.x, p.y), e, 1e-5f) << "corner sticker " << i;
    }
}

TEST(SceneParameters, ClampsAndReplacesNumbersThatAreNotFinite) {
    const SceneParameters standard = SceneParameters::of(CubeLook{});
    EXPECT_FLOAT_EQ(standard.radius, 0.09f);
    EXPECT_FLOAT_EQ(standard.sticker_half, 0.502f);
    CubeLook sharp;
    sharp.roundness = 0.05f;
    sharp.space = 0.5f;
    // Here the sum is 0.485 + 0.0029 - 0.07 = 0.4179, below the 0.502 that the standard look
    // gives.
    EXPECT_FLOAT_EQ(SceneParameters::of(sharp).sticker_half, 0.485f + 0.29289323f * 0.01f - 0.07f);

    CubeLook small;
    small.center_size = 0.3f;
    small.center_curve = 0.4f;
    const SceneParameters p = SceneParameters::of(small);
    EXPECT_FLOAT_EQ(p.center_bulge, 0.1f * p.sticker_half);
    // The centre gives up in half size what its bulge adds, so the two together still come to 0.5
    // e. With e = 0.502 that is 0.2008 + 0.0502 = 0.251.
    EXPECT_FLOAT_EQ(p.center_half, 0.5f * p.sticker_half - 0.1f * p.sticker_half);

    for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        CubeLook look;
        look.roundness = bad;
        look.space = -bad;
        look.center_size = bad;
        const SceneParameters q = SceneParameters::of(look);
        // Numbers that are not finite must fall back to the standard values before any clamping.
        // Clamping alone would turn an infinite roundness into the largest radius, 0.2, instead of
        // 0.09.
        EXPECT_EQ(q.radius, standard.radius);
        EXPECT_EQ(q.sticker_half, standard.sticker_half);
        EXPECT_EQ(q.center_half, standard.center_half);
    }
    CubeLook wild;
    wild.roundness = 5;
    wild.space = -2;
    EXPECT_FLOAT_EQ(SceneParameters::of(wild).radius, 0.2f);
    EXPECT_FLOAT_EQ(SceneParameters::of(wild).sticker_half, 0.502f);
}

TEST(CubeScene, EdgeCurveBendsTheInnerSide) {
    // Sticker 4 sits at (0, -1): its inner side is the top. The middle of that side is the
    // fourth of the seven points after the rounded top-right corner's nine.
    struct Case {
        float curve;
        float middle;  // in units of e
        float side;    // the top side's place before bending, in units of e
    };
    // A positive curve pulls the side in to 0.75 e so that its bulged middle just reaches e; a
    // negative one keeps the side at e and dips the middle to 0.75 e. Neither goes beyond the
    // straight sticker's extent.
    for (const Case c : {Case{1, 1.0f, 0.75f}, {-1, 0.75f, 1.0f}, {0, 1.0f, 1.0f}}) {
        CubeLook look;
        look.edge_curve = c.curve;
        const float e = SceneParameters::of(look).sticker_half;
        const CubeScene scene = CubeScene::build(look);
        const StickerShape& edge = scene.stickers[4];
        ASSERT_EQ(edge.outline.size(), 48u);
        EXPECT_NEAR(edge.outline[12].x, 0.0f, 1e-6f);
        EXPECT_NEAR(edge.outline[12].y, c.middle * e, 1e-5f) << c.curve;
        // The arc of radius 0.6 e starts on the right side, where no bulge reaches.
        EXPECT_NEAR(edge.outline[0].x, e, 1e-6f);
        // The first point is where the arc begins, one radius below the top side: 0.75 e - 0.6 e =
        // 0.15 e for curve 1, and 0.4 e for the other two.
        EXPECT_NEAR(edge.outline[0].y, (c.side - 0.6f) * e, 1e-5f) << c.curve;
    }
}

TEST(CubeScene, LogoIsABandAndThreeBars) {
    const std::vector<LogoQuad> quads = logo_quads(1.0f);
    ASSERT_EQ(quads.size(), 9u);
    // The bars follow the band's six quads, so index 6 is the first bar. At size 1 it is 0.2 wide,
    // the distance from (0, -0.1155) to (0.1, 0.0577).
    const LogoQuad expected{Vec2{0.1f, 0.0577f}, Vec2{-0.6593f, 0.4961f},
                            Vec2{-0.7593f, 0.3229f}, Vec2{0, -0.1155f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(quads[6][k].x, expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(quads[6][k].y, expected[k].y, 1e-4f) << k;
    }
    // The band's first quad starts at the top corner.
    EXPECT_NEAR(quads[0][1].x, 0.0f, 1e-6f);
    EXPECT_NEAR(quads[0][1].y, 1.0f, 1e-6f);

    CubeLook off;
    off.logo = false;
    EXPECT_TRUE(CubeScene::build(off).logo.empty());
}

TEST(FaceletFaces, SolvedCubeStickersSitOnTheirCubies) {
    FaceletPlaces places;
    facelet_faces(CubieCube::solved().to_facelets(), places);
    for (std::size_t d = 0; d < 54; ++d) {
        const FaceletPlace& place = places[d];
        EXPECT_EQ(place.color, d / 9);
        EXPECT_EQ(place.normal, face_vectors[d / 9]);
        // Cubie coordinates are -1, 0 or 1, so a dot product of 1 puts the cubie in the outer
        // layer of the face that the sticker looks out from.
        EXPECT_EQ(dot(place.cubie, place.normal), 1.0f) << d;  // on the cube's outside
    }
    for (std::size_t d = 0; d < 9; ++d) EXPECT_EQ(places[d].cubie.y, 1.0f);
    EXPECT_EQ(places[0].cubie, (Vec3{-1, 1, -1}));
    // The stickers of each corner and edge position meet on one cubie.
    for (const auto& corner : corner_facelets)
        for (std::uint8_t f : corner) EXPECT_EQ(places[f].cubie, places[corner[0]].cubie) << +f;
    for (const auto& edge : edge_facelets)
        EXPECT_EQ(places[edge[1]].cubie, places[edge[0]].cubie) << +edge[0];

    CubieCube turned = CubieCube::solved();
    turned.apply_move(TurnAmount::Clockwise, Face::R);
    facelet_faces(turned.to_facelets(), places);
    // Facelet 20 is 2 * 9 + 2, the third sticker of the third face. The same places array is
    // filled again, so the solved colour must have been overwritten.
    EXPECT_EQ(places[20].color, Face::D.index);  // F's top-right sticker after R
}

TEST(SceneInvariants, StopOnWhatOnlyAFaultCanPass) {
    FaceletPlaces places;
    std::string text = CubieCube::solved().to_facelets();
    text[7] = 'X';
    // EXPECT_DEATH runs the call in a child process and matches its error output, so a reworded
    // invariant message has to be changed here too.
    EXPECT_DEATH(facelet_faces(text, places), HasSubstr("facelets are face letters"));
    EXPECT_DEATH(sticker_outline({0.1f, -0.1f, 0.1f, 0.1f}, {}, {}),
                 HasSubstr("sticker half extents are not negative"));
}

}  // namespace
}  // namespace tarvolen
