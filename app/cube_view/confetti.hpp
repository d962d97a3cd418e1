#pragma once
// Confetti: the custom widget laid over the window that draws a burst of 140 paper pieces
// flying up from near the middle of its rect, tumbling, falling and fading out in 2.6 s.
// No piece is stored: every paint recomputes each one from the burst's seed and the time
// since the start, so a burst is fully determined by its seed. Between bursts it draws
// nothing and asks for no frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

// One piece of a burst, made per frame: velocity in pixels per second (y down), size in
// pixels, spin in radians per second and the starting phase in radians.
struct ConfettiPiece {
    vorla::Rgba color{};
    float velocity_x = 0.0f;
    float velocity_y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float spin = 0.0f;
    float phase = 0.0f;
};

// The piece `index` of the burst with `seed`, by SplitMix64 from the seed.
ConfettiPiece confetti_piece(std::uint64_t seed, std::size_t index);

class Confetti final : public vorla::CustomWidget {
  public:
    static constexpr std::size_t piece_count = 140;
    static constexpr double burst_seconds = 2.6;

    // Starts the next burst at `now`, at once even while one is still flying.
    void start(vorla::Instant now);

    // The burst's mesh at `now` in `rect`, at `scale` physical pixels per logical pixel:
    // false and both lists left empty when no burst is flying.
    bool build_mesh(const vorla::Rect& rect, float scale, vorla::Instant now,
                    std::vector<vorla::MeshVertex>& vertices,
                    std::vector<std::uint32_t>& indices) const;

    void paint(vorla::Painter& painter, const vorla::Rect& rect,
               const vorla::PaintContext& context) override;

    std::optional<vorla::Instant> start_time() const { return start_; }
    std::uint64_t seed() const { return seed_; }
    std::uint64_t bursts() const { return bursts_; }

  private:
    std::optional<vorla::Instant> start_;
    std::uint64_t seed_ = 0;
    std::uint64_t bursts_ = 0;
};

}  // namespace tarvolen
