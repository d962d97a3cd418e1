#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "app/cube_view/cube_paint.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/scene/face_frame.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace tarvolen {
namespace {

using std::chrono::milliseconds;
using vorla::Instant;
using vorla::Rect;

using vorla::testing::t0;

// Paints one frame of `view` into a fresh buffer.
CubeFrame paint(const CubeView& view, Instant now, Rect rect = {0, 0, 800, 600}) {
    CubeFrame frame;
    view.paint_frame(rect, now, frame);
    return frame;
}

// Indices in whole triangles and in range, every vertex an opaque colour inside `rect`.
void expect_valid_mesh(const CubeMesh& mesh, Rect rect) {
    ASSERT_FALSE(mesh.vertices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_GE(v.x, rect.x);
        ASSERT_LE(v.x, rect.x + rect.width);
        ASSERT_GE(v.y, rect.y);
        ASSERT_LE(v.y, rect.y + rect.height);
        for (float c : {v.r, v.g, v.b}) {
            ASSERT_GE(c, 0.0f);
            ASSERT_LE(c, 1.0f);
        }
        ASSERT_EQ(v.a, 1.0f);
    }
}

bool near(const Quat& a, const Quat& b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f &&
           std::abs(a.z - b.z) < 1e-5f && std::abs(a.w - b.w) < 1e-5f;
}

TEST(CubePaint, StillCubeIsOneValidMeshDrawnFarToNear) {
    CubeView view{CubeLook{}};
    for (const Rect rect : {Rect{0, 0, 800, 600}, Rect{100, 50, 300, 400}}) {
        const CubeFrame frame = paint(view, t0, rect);
        expect_valid_mesh(frame.mesh, rect);
        for (std::size_t i = 0; i < frame.cubies.size(); ++i) {
            EXPECT_EQ(frame.cubies[i].group, 0);
            EXPECT_EQ(frame.cubies[i].orientation, VIEW_TILT);
            if (i > 0) {
                EXPECT_LE(frame.cubies[i - 1].depth, frame.cubies[i].depth);
            }
        }
        // The nearest cubie is the corner between U, F and R.
        EXPECT_EQ(frame.cubies.back().position, (Vec3{1, 1, 1}));
        EXPECT_FALSE(frame.redraw);
        // Seen from a corner: three faces of nine stickers at least (the bent borders of
        // some stickers beyond show), the logo on U.
        EXPECT_GE(frame.drawn.tops, 27u);
        EXPECT_EQ(frame.drawn.logo_quads, 9u);
        EXPECT_GT(frame.drawn.seam_plates, 0u);
        EXPECT_GT(frame.drawn.rim_patches, 0u);
    }

    // The kept buffer holds the same frame when painted again.
    CubeFrame frame;
    view.paint_frame({0, 0, 800, 600}, t0, frame);
    const std::size_t vertices = frame.mesh.vertices.size(), indices = frame.mesh.indices.size();
    view.paint_frame({0, 0, 800, 600}, t0, frame);
    EXPECT_EQ(frame.mesh.vertices.size(), vertices);
    EXPECT_EQ(frame.mesh.indices.size(), indices);
}

TEST(CubePaint, TurnUnderWayTurnsItsLayerAndOrdersByCameraSide) {
    struct Case {
        Face face;
        TurnAmount amount;
        float degrees;           // the layer's turn at half time
        bool layer_drawn_last;   // the camera looks at the layer's side
    };
    for (const Case c : {Case{Face::U, TurnAmount::Clockwise, -45, true},
                         Case{Face::U, TurnAmount::Half, -90, true},
                         Case{Face::R, TurnAmount::CounterClockwise, 45, true},
                         Case{Face::D, TurnAmount::Clockwise, -45, false},
                         Case{Face::B, TurnAmount::Clockwise, -45, false}}) {
        CubeView view{CubeLook{}};
        view.queue_turn(c.amount, c.face, t0);
        const CubeFrame frame = paint(view, t0 + milliseconds(55));
        expect_valid_mesh(frame.mesh, {0, 0, 800, 600});
        EXPECT_TRUE(frame.redraw);
        const Vec3 axis = face_vector(c.face);
        const Quat turned = VIEW_TILT * Quat::axis_angle(axis, c.degrees * degree);
        const std::size_t first_layer = c.layer_drawn_last ? 17 : 0;
        for (std::size_t i = 0; i < 26; ++i) {
            const CubieRecord& r = frame.cubies[i];
            const bool in_layer = dot(axis, r.position) > 0.5f;
            EXPECT_EQ(in_layer, i >= first_layer && i < first_layer + 9) << c.face.letter() << i;
            EXPECT_TRUE(near(r.orientation, in_layer ? turned : VIEW_TILT)) << c.face.letter() << i;
        }
        EXPECT_TRUE(view.cube().is_solved());  // paint folds nothing in
        EXPECT_EQ(view.turns().size(), 1u);
    }
}

TEST(CubePaint, EndedTurnsShowAppliedAndFutureOnesWait) {
    CubeView view{CubeLook{}};
    view.queue_turn(TurnAmount::Clockwise, Face::R, t0);
    view.queue_turn(TurnAmount::Clockwise, Face::U, t0 + milliseconds(10));  // t0 + 110 ms

    CubeFrame frame = paint(view, t0 + milliseconds(165));
    CubieCube after_r = CubieCube::solved();
    after_r.apply_move(TurnAmount::Clockwise, Face::R);
    EXPECT_EQ(frame.places_of, after_r);
    EXPECT_TRUE(frame.redraw);
    for (const CubieRecord& r : frame.cubies)
        EXPECT_EQ(r.position.y > 0.5f, !near(r.orientation, VIEW_TILT));
    EXPECT_TRUE(view.cube().is_solved());

    // A paint clock behind the callers' instants: the turn has not started yet.
    CubeView early{CubeLook{}};
    early.queue_turn(TurnAmount::Clockwise, Face::R, t0 + milliseconds(100));
    frame = paint(early, t0 + milliseconds(50));
    EXPECT_EQ(frame.places_of, CubieCube::solved());
    for (const CubieRecord& r : frame.cubies) {
        EXPECT_EQ(r.group, 0);
        EXPECT_EQ(r.orientation, VIEW_TILT);
    }
}

TEST(CubePaint, ShownStateColoursItsStickers) {
    CubeView view{CubeLook{}};
    CubieCube after_r = CubieCube::solved();
    after_r.apply_move(TurnAmount::Clockwise, Face::R);
    view.show_state(after_r);
    const CubeFrame frame = paint(view, t0);
    int found = 0;
    for (const FaceletPlace& place : frame.places)
        if (place.cubie == Vec3{1, 0, 1} && place.normal == Vec3{0, 0, 1}) {
            EXPECT_EQ(place.color, Face::D.index);
            ++found;
        }
    EXPECT_EQ(found, 1);
}

// Where the view's projection puts a view-space point in an 800 x 600 rect.
Vec2 on_screen(Vec3 p) {
    const float k = 600 * 0.47f * 7.4f / 2.6f;
    return {400 + p.x * k / (10 - p.z), 300 - p.y * k / (10 - p.z)};
}

TEST(CubePaint, LogoTurnsWithTheUCentre) {
    CubeView view{CubeLook{}};
    for (int i = 0; i < 3; ++i) view.queue_turn(TurnAmount::Clockwise, Face::U, t0);
    const CubeFrame frame = paint(view, t0 + std::chrono::seconds(1));
    ASSERT_EQ(frame.drawn.logo_quads, 9u);
    EXPECT_EQ(view.logo_turns(), 0);  // not folded in yet

    // -270° about +Y takes (x, y, z) to (z, y, -x); a logo point (lx, ly) lies at (ly, 0, lx).
    const auto expected = [&](Vec2 logo_point) {
        const Vec3 turned{logo_point.x, 0, -logo_point.y};
        return on_screen(VIEW_TILT.rotate(turned + Vec3{0, 1.5020001f, 0}));
    };
    const auto drawn = [&](Vec2 target) {
        for (const MeshVertex& v : frame.mesh.vertices)
            if (std::abs(v.x - target.x) < 0.01f && std::abs(v.y - target.y) < 0.01f) return true;
        return false;
    };
    const LogoQuad& bar = view.scene().logo[6];
    for (const Vec2 corner : bar) EXPECT_TRUE(drawn(expected(corner)));
    // Unturned, the bar would lie elsewhere.
    EXPECT_FALSE(drawn(on_screen(VIEW_TILT.rotate(Vec3{bar[1].y, 1.5020001f, bar[1].x}))));

    CubeLook off;
    off.logo = false;
    view.set_look(off);
    EXPECT_EQ(paint(view, t0 + std::chrono::seconds(1)).drawn.logo_quads, 0u);
}

TEST(CubePaint, RoundnessZeroDrawsTheBodyAsCapsOnly) {
    CubeLook flat;
    flat.roundness = 0;
    CubeView view{flat};
    const CubeFrame frame = paint(view, t0);
    expect_valid_mesh(frame.mesh, {0, 0, 800, 600});
    EXPECT_EQ(frame.drawn.seam_plates, 0u);
    EXPECT_EQ(frame.drawn.rim_patches, 0u);
    // The three faces seen, nine cubies each: flat stickers beyond are dropped whole.
    EXPECT_EQ(frame.drawn.caps, 27u);
    EXPECT_EQ(frame.drawn.tops, 27u);
}

TEST(CubePaint, EdgeOnStickersAreSkipped) {
    // Flat: skipped exactly edge-on and beyond, drawn as soon as a sliver shows.
    EXPECT_TRUE(sticker_top_hidden(0, {1, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(sticker_top_hidden(0, {0, 0, -1}, {0, 0, 0}));
    EXPECT_FALSE(sticker_top_hidden(0, {0.01f, 0, 0.99995f}, {0, 0, 0}));
    // A rounded sticker still shows its bent border a little past edge-on.
    EXPECT_FALSE(sticker_top_hidden(0.3f, {0.98f, 0, -0.2f}, {0, 0, 0}));
    EXPECT_TRUE(sticker_top_hidden(0.3f, {0.9f, 0, -0.43589f}, {0, 0, 0}));
}

TEST(CubePaint, ShadingLightsFromTheUpperLeftFront) {
    const vorla::Rgba grey{0.5f, 0.5f, 0.5f, 1};
    // Facing away from the light: the ambient part alone, no highlight.
    const vorla::Rgba away = shade({0, 0, 0}, -1.0f * light, grey);
    EXPECT_FLOAT_EQ(away.r, 0.38f);
    EXPECT_EQ(away.a, 1.0f);
    // Facing it from in front: brighter, never past 1.
    const vorla::Rgba lit = shade({0, 0, 0}, light, {1, 1, 1, 1});
    EXPECT_EQ(lit.r, 1.0f);
    EXPECT_GT(shade({0, 0, 0}, light, grey).r, 0.5f * 1.05f);
}

TEST(CubePaint, AsksForFramesOnlyWhileSomethingMoves) {
    struct Case {
        const char* what;
        int turn_at;   // ms after t0, or -1
        int gyro_at;   // ms after t0, or -1
        int paint_at;  // ms after t0
        bool redraw;
    };
    for (const Case& c : {Case{"still", -1, -1, 0, false},
                          {"turn running", 0, -1, 109, true},
                          {"turn ended", 0, -1, 110, false},
                          {"easing", -1, 0, 79, true},
                          {"easing done", -1, 0, 80, false}}) {
        CubeView view{CubeLook{}};
        if (c.turn_at >= 0)
            view.queue_turn(TurnAmount::Clockwise, Face::F, t0 + milliseconds(c.turn_at));
        if (c.gyro_at >= 0) {
            CubeEvent::Gyro g;
            g.w = 1;
            view.set_gyro_orientation(g, t0 + milliseconds(c.gyro_at));
        }
        EXPECT_EQ(paint(view, t0 + milliseconds(c.paint_at)).redraw, c.redraw) << c.what;
    }
    // The newest turn counts: an older one ending does not stop the frames.
    CubeView view{CubeLook{}};
    view.queue_turn(TurnAmount::Clockwise, Face::F, t0);
    view.queue_turn(TurnAmount::Clockwise, Face::R, t0);
    EXPECT_TRUE(paint(view, t0 + milliseconds(150)).redraw);
    EXPECT_FALSE(paint(view, t0 + milliseconds(220)).redraw);
}

TEST(CubePaint, EmptyRectGivesADegenerateButValidMesh) {
    CubeView view{CubeLook{}};
    const CubeFrame frame = paint(view, t0, {20, 30, 0, 0});
    expect_valid_mesh(frame.mesh, {20, 30, 0, 0});
    for (const MeshVertex& v : frame.mesh.vertices) {
        EXPECT_EQ(v.x, 20.0f);
        EXPECT_EQ(v.y, 30.0f);
    }
}

// A frame painted over the last keeps a still cube's mesh only while everything it was made
// from stands: after any change it is the mesh a fresh paint makes.
TEST(CubePaint, AFramePaintedOverTheLastIsTheMeshAFreshPaintMakes) {
    struct Case {
        std::string name;
        std::function<void(CubeView&, Rect&, Instant&)> change;
    };
    const Case cases[] = {
        {"nothing", [](CubeView&, Rect&, Instant& now) { now += milliseconds(16); }},
        {"the rect", [](CubeView&, Rect& rect, Instant&) { rect.x += 10; }},
        {"the state",
         [](CubeView& view, Rect&, Instant&) {
             CubieCube after_r = CubieCube::solved();
             after_r.apply_move(TurnAmount::Clockwise, Face::R);
             view.show_state(after_r);
         }},
        {"a turn of U ended",
         [](CubeView& view, Rect&, Instant& now) {
             view.queue_turn(TurnAmount::Clockwise, Face::U, now);
             now += std::chrono::seconds(1);
         }},
        {"a turn under way",
         [](CubeView& view, Rect&, Instant& now) {
             view.queue_turn(TurnAmount::Clockwise, Face::R, now);
             now += milliseconds(50);
         }},
        {"the look",
         [](CubeView& view, Rect&, Instant&) {
             CubeLook flat;
             flat.roundness = 0;
             view.set_look(flat);
         }},
        {"the view", [](CubeView& view, Rect&, Instant&) { view.put_face_down(Face::F); }},
    };
    for (const Case& c : cases) {
        CubeView view{CubeLook{}};
        Rect rect{0, 0, 800, 600};
        Instant now = t0;
        CubeFrame kept;
        view.paint_frame(rect, now, kept);
        c.change(view, rect, now);
        view.paint_frame(rect, now, kept);
        const CubeFrame fresh = paint(view, now, rect);
        ASSERT_EQ(kept.mesh.vertices.size(), fresh.mesh.vertices.size()) << c.name;
        for (std::size_t i = 0; i < fresh.mesh.vertices.size(); ++i) {
            const MeshVertex& a = kept.mesh.vertices[i];
            const MeshVertex& b = fresh.mesh.vertices[i];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.r == b.r && a.g == b.g && a.b == b.b)
                << c.name << ": vertex " << i;
        }
        EXPECT_EQ(kept.mesh.indices, fresh.mesh.indices) << c.name;
        EXPECT_EQ(kept.redraw, fresh.redraw) << c.name;
    }
}

}  // namespace
}  // namespace tarvolen
