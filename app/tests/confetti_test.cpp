/*
 * Checks the confetti burst by sampling its mesh at chosen moments, with no waiting and no
 * drawing. The mesh follows from the seed, the piece index and the time since the start, so the
 * tests work out where a piece should be from confetti_piece and compare. A first start() gives
 * seed 1, which is why meshes from started() are checked against confetti_piece(1, i). The last
 * test goes through paint() and checks when it asks for more frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/cube_view/confetti.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace tarvolen {
namespace {

using std::chrono::duration_cast;
using std::chrono::nanoseconds;

using vorla::testing::t0;
// Placed off the origin so that a mesh which ignores the area's position fails. Pieces start at x
// = 20 + 400, half the width, and y = 10 + 252, which is 0.42 of the height.
constexpr vorla::Rect area{20.0f, 10.0f, 800.0f, 600.0f};

vorla::Instant at(double seconds) {
    return t0 + duration_cast<nanoseconds>(std::chrono::duration<double>(seconds));
}

struct Mesh {
    std::vector<vorla::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool drawn = false;
};

// Builds into fresh vectors, so a call that draws nothing leaves them empty.
Mesh mesh_at(const Confetti& confetti, double seconds, float scale = 1.0f) {
    Mesh mesh;
    mesh.drawn = confetti.build_mesh(area, scale, at(seconds), mesh.vertices, mesh.indices);
    return mesh;
}

Confetti started() {
    Confetti confetti;
    confetti.start(t0);
    return confetti;
}

// Each piece owns four vertices in a row. Their mean cancels the spin and the changing width,
// leaving only the path of the centre.
vorla::Point centre_of(const Mesh& mesh, std::size_t piece) {
    vorla::Point sum{};
    for (std::size_t k = 0; k < 4; ++k) {
        sum.x += mesh.vertices[piece * 4 + k].x / 4.0f;
        sum.y += mesh.vertices[piece * 4 + k].y / 4.0f;
    }
    return sum;
}

TEST(Confetti, BurstsCountTheirSeedsAndASeedAlwaysMakesTheSamePieces) {
    Confetti confetti;
    EXPECT_FALSE(confetti.start_time().has_value());
    confetti.start(t0);
    EXPECT_EQ(confetti.seed(), 1u);
    const Mesh first = mesh_at(confetti, 0.5);
    confetti.start(at(1.0));  // during the burst: restarts at once with the next seed
    EXPECT_EQ(confetti.seed(), 2u);
    EXPECT_EQ(confetti.bursts(), 2u);
    EXPECT_EQ(confetti.start_time(), at(1.0));

    Confetti again = started();
    EXPECT_EQ(mesh_at(again, 0.5).vertices, first.vertices);
    const ConfettiPiece a = confetti_piece(1, 3);
    const ConfettiPiece b = confetti_piece(2, 3);
    EXPECT_NE(a.velocity_x, b.velocity_x);
}

TEST(Confetti, PiecesStayWithinTheirRanges) {
    for (std::uint64_t seed : {1u, 2u, 77u})
        for (std::size_t i = 0; i < Confetti::piece_count; ++i) {
            const ConfettiPiece piece = confetti_piece(seed, i);
            const double speed = std::hypot(piece.velocity_x, piece.velocity_y);
            // y grows downwards, so these negative angles point up: a fan from -160 to -20 degrees
            // around straight up. The small slack in the limits takes in float rounding.
            const double angle =
                std::atan2(piece.velocity_y, piece.velocity_x) * 180.0 / std::numbers::pi;
            EXPECT_GE(speed, 649.9);
            EXPECT_LT(speed, 1400.1);
            EXPECT_GE(angle, -160.01);
            EXPECT_LE(angle, -19.99);
            EXPECT_GE(piece.width, 7.0f);
            EXPECT_LT(piece.width, 14.0f);
            EXPECT_GE(piece.height, 4.0f);
            EXPECT_LT(piece.height, 9.0f);
            EXPECT_LE(std::abs(piece.spin), 9.0f);
            EXPECT_EQ(piece.color.a, 1.0f);
        }
}

TEST(Confetti, OneMeshOfQuadsStartingAtTheSpawnPoint) {
    const Mesh mesh = mesh_at(started(), 0.0);
    ASSERT_TRUE(mesh.drawn);
    // 140 pieces with 4 vertices and 6 indices each.
    ASSERT_EQ(mesh.vertices.size(), 560u);
    ASSERT_EQ(mesh.indices.size(), 840u);
    for (std::size_t piece = 0; piece < Confetti::piece_count; ++piece) {
        const vorla::Point centre = centre_of(mesh, piece);
        EXPECT_NEAR(centre.x, 20.0f + 400.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 10.0f + 252.0f, 1e-3f);
        const auto k = static_cast<std::uint32_t>(piece * 4);
        // Two triangles that share the diagonal from k to k + 2.
        const std::vector<std::uint32_t> expected{k, k + 1, k + 2, k, k + 2, k + 3};
        EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin() + piece * 6,
                                             mesh.indices.begin() + piece * 6 + 6),
                  expected);
    }
}

TEST(Confetti, AfterOneSecondAPieceHasTravelledWithDragAndFallen) {
    // The integral of exp(-2.2 t) over the first second, about 0.404: a piece starting at 1000
    // px/s gets 404 px far, not 1000.
    const double travel = (1.0 - std::exp(-2.2)) / 2.2;
    EXPECT_NEAR(1000.0 * travel, 404.0, 0.5);
    for (float scale : {1.0f, 2.0f}) {
        const Mesh mesh = mesh_at(started(), 1.0, scale);
        for (std::size_t i = 0; i < Confetti::piece_count; ++i) {
            const ConfettiPiece piece = confetti_piece(1, i);
            const vorla::Point centre = centre_of(mesh, i);
            EXPECT_NEAR(centre.x - 420.0f, scale * piece.velocity_x * travel, 0.01);
            // 337.5 is the fall after one second, the same for each piece. The scale multiplies
            // travel and fall but not the spawn point, which stays at 420, 262.
            EXPECT_NEAR(centre.y - 262.0f, scale * (piece.velocity_y * travel + 337.5), 0.01);
        }
    }
}

TEST(Confetti, APieceSeenEdgeOnKeepsFifteenPercentOfItsWidth) {
    const ConfettiPiece piece = confetti_piece(1, 0);
    // The first moment after the start where cos(3 phase + 9 l) is zero.
    double l = std::fmod(std::numbers::pi / 2.0 - 3.0 * piece.phase, std::numbers::pi);
    // fmod keeps the sign of its first argument, so a negative result is moved up by pi. With a
    // phase of 1, pi/2 - 3 = -1.429 becomes 1.712, and dividing by 9 gives l = 0.190 s.
    if (l < 0) l += std::numbers::pi;
    l /= 9.0;
    const Mesh mesh = mesh_at(started(), l, 2.0f);
    const auto& v = mesh.vertices;
    // Edge lengths do not depend on the rotation. The first edge is the width, held at 15 percent
    // here; the second is the height, which does not shrink.
    EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 0.15 * 2.0 * piece.width, 0.01);
    EXPECT_NEAR(std::hypot(v[2].x - v[1].x, v[2].y - v[1].y), 2.0 * piece.height, 0.01);
}

TEST(Confetti, FadesOutAndThenDrawsNothing) {
    struct Case {
        double seconds;
        bool drawn;
        float alpha;
    };
    // The fade is linear from 1.82 s to 2.6 s, so 2.21 s is halfway, at 0.5. The end is exclusive:
    // 2.599 s still draws, 2.6 s does not.
    const Case cases[] = {
        {-1.0, true, 1.0f},  // a clock before the start counts as the start
        {1.82, true, 1.0f},
        {2.21, true, 0.5f},
        {2.599, true, 0.0f},
        {2.6, false, 0.0f},
        {10.0, false, 0.0f},
    };
    const Confetti confetti = started();
    for (const Case& c : cases) {
        const Mesh mesh = mesh_at(confetti, c.seconds);
        EXPECT_EQ(mesh.drawn, c.drawn) << c.seconds;
        // Without a mesh there is no first vertex to read.
        if (c.drawn) {
            EXPECT_NEAR(mesh.vertices.front().color.a, c.alpha, 2e-3) << c.seconds;
        } else {
            EXPECT_TRUE(mesh.vertices.empty()) << c.seconds;
        }
    }
    // A burst that was never started draws nothing either.
    EXPECT_FALSE(mesh_at(Confetti{}, 0.0).drawn);
}

TEST(Confetti, PaintHandsOneMeshAndAsksForFramesOnlyWhileFlying) {
    const vorla::Theme theme = vorla::Theme::default_theme();
    Confetti confetti = started();
    // keep_painting starts false for each moment, and paint() has to raise it while pieces fly. It
    // stays false at 2.6 s, so a finished burst asks for no more frames.
    for (const auto& [seconds, flying] : {std::pair{1.0, true}, std::pair{2.6, false}}) {
        vorla::PaintList list;
        bool keep_painting = false;
        vorla::Painter painter(list, 1.0f, keep_painting);
        confetti.paint(painter, area,
                       vorla::PaintContext{at(seconds), theme, 1.0f, false, false, false,
                                           vorla::WidgetId::none(), nullptr});
        EXPECT_EQ(keep_painting, flying) << seconds;
        ASSERT_EQ(list.size(), flying ? 1u : 0u) << seconds;
        if (flying) {
            const auto* mesh = std::get_if<vorla::DrawCommand::Mesh>(&list.front().value);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->vertices.size(), 560u);
        }
    }
}

}  // namespace
}  // namespace tarvolen
