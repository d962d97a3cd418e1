/*
 * Draws a burst as a mesh of coloured quads computed from closed formulas in time, so no frame
 * depends on the one before it. start() records a new seed and instant; paint() passes the frame's
 * instant to build_mesh(), which gets each piece's constants from confetti_piece() and places it
 * for the burst's age. Random values come from hashing evenly spaced counters, so pieces could be
 * made in any order. While build_mesh() returns true, paint() asks for the next frame.
 */
#include "app/cube_view/confetti.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

constexpr std::uint64_t gamma = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t seed_factor = 0x2545F4914F6CDD1Dull;

constexpr std::array<vorla::Rgba, 7> palette{{
    {0.95f, 0.95f, 0.95f, 1.0f},
    {0.86f, 0.16f, 0.18f, 1.0f},
    {0.0f, 0.7f, 0.33f, 1.0f},
    {1.0f, 0.84f, 0.0f, 1.0f},
    {1.0f, 0.5f, 0.05f, 1.0f},
    {0.1f, 0.42f, 0.9f, 1.0f},
    {0.176f, 0.784f, 0.706f, 1.0f},
}};

// The usual last step of this mixer, z ^= z >> 31, would leave the top 31 bits as they are, and
// uniform() reads just the top 24, so it is not needed.
std::uint64_t mix(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    return z;
}

// Uniform in [0, 1) from the top 24 bits of the mixed state.
double uniform(std::uint64_t z) { return static_cast<double>(mix(z) >> 40) * 0x1p-24; }

}  // namespace

ConfettiPiece confetti_piece(std::uint64_t seed, std::size_t index) {
    // Each piece has seven steps of gamma to itself: piece 0 draws from steps 1 to 7, piece 1 from
    // 8 to 14.
    const std::uint64_t s = seed * seed_factor + static_cast<std::uint64_t>(index) * 7 * gamma;
    // With y down, -90 degrees is straight up; angles run from -160 up to -20, so every piece
    // starts upwards.
    const double angle = ((uniform(s + gamma) - 0.5) * 140.0 - 90.0) * std::numbers::pi / 180.0;
    const auto colour = static_cast<std::size_t>(uniform(s + 7 * gamma) * 7.0);
    const double speed = 650.0 + 750.0 * uniform(s + 2 * gamma);
    ConfettiPiece piece;
    piece.color = palette[std::min<std::size_t>(colour, palette.size() - 1)];
    piece.velocity_x = static_cast<float>(speed * std::cos(angle));
    piece.velocity_y = static_cast<float>(speed * std::sin(angle));
    piece.width = static_cast<float>(7.0 + 7.0 * uniform(s + 3 * gamma));
    piece.height = static_cast<float>(4.0 + 5.0 * uniform(s + 4 * gamma));
    piece.spin = static_cast<float>((uniform(s + 5 * gamma) - 0.5) * 18.0);
    piece.phase = static_cast<float>(uniform(s + 6 * gamma) * 2.0 * std::numbers::pi);
    return piece;
}

void Confetti::start(vorla::Instant now) {
    ++bursts_;
    seed_ = bursts_;
    start_ = now;
}

bool Confetti::build_mesh(const vorla::Rect& rect, float scale, vorla::Instant now,
                          std::vector<vorla::MeshVertex>& vertices,
                          std::vector<std::uint32_t>& indices) const {
    vertices.clear();
    indices.clear();
    if (!start_) return false;
    const double l =
        now <= *start_ ? 0.0 : std::chrono::duration<double>(now - *start_).count();
    if (l >= burst_seconds) return false;

    const double spawn_x = rect.x + 0.5 * rect.width;
    const double spawn_y = rect.y + 0.42 * rect.height;
    // The integral of exp(-2.2 t), for a launch speed lost to drag: after 1 s a piece has covered
    // about 0.40 times its velocity, and the limit is 1 / 2.2, about 0.45.
    const double travel = (1.0 - std::exp(-2.2 * l)) / 2.2;
    const double fall = 750.0 * 0.45 * l * l;
    // Opaque for the first 70 percent of the burst, 1.82 s, then linear down to 0: at 2.21 s alpha
    // is 0.5.
    const auto alpha = static_cast<float>(
        std::clamp(1.0 - std::max(0.0, l / burst_seconds - 0.7) / 0.3, 0.0, 1.0));

    vertices.reserve(piece_count * 4);
    indices.reserve(piece_count * 6);
    constexpr std::array<std::array<double, 2>, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (std::size_t i = 0; i < piece_count; ++i) {
        const ConfettiPiece piece = confetti_piece(seed_, i);
        const double centre_x = spawn_x + scale * piece.velocity_x * travel;
        const double centre_y = spawn_y + scale * (piece.velocity_y * travel + fall);
        // Narrowing the width alone looks like a flip; the floor of 0.15 keeps a piece visible
        // when edge-on.
        const double flutter = std::max(std::abs(std::cos(3.0 * piece.phase + 9.0 * l)), 0.15);
        const double hx = flutter * scale * piece.width * 0.5;
        const double hy = scale * piece.height * 0.5;
        const double turn = piece.spin * l + piece.phase;
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        const vorla::Rgba colour{piece.color.r, piece.color.g, piece.color.b, alpha};
        const auto k = static_cast<std::uint32_t>(vertices.size());
        for (const auto& corner : corners) {
            const double x = corner[0] * hx;
            const double y = corner[1] * hy;
            vertices.push_back({colour, static_cast<float>(centre_x + x * c - y * s),
                                static_cast<float>(centre_y + x * s + y * c)});
        }
        indices.insert(indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }
    return true;
}

void Confetti::paint(vorla::Painter& painter, const vorla::Rect& rect,
                     const vorla::PaintContext& context) {
    // The painter takes the lists over, so each burst frame builds fresh ones.
    std::vector<vorla::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Returning before request_redraw() is what ends the animation.
    if (!build_mesh(rect, context.scale_factor, context.now, vertices, indices)) return;
    painter.add_mesh(std::move(vertices), std::move(indices));
    painter.request_redraw();
}

}  // namespace tarvolen
