#pragma once
// Which dots of a scatter series are worth drawing. A long series thinned to one point per
// pixel cell still draws tens of thousands of discs of a few pixels' radius, most of them
// under others; the sieve drops, of opaque dots, every one whose pixels the kept dots already
// paint in full: each pixel it could touch (centre within radius + 1.5 and inside its square)
// lies within radius - 1 of a kept dot's centre, where that dot's edge fade leaves it opaque.
// Dots of one series share colour and size and are drawn one after another, so a pixel that
// one kept dot paints opaque ends up the same however many others touch it: the picture does
// not change. Dots elsewhere stay, however close: two dots on one pixel with nothing around
// them fade their edges together, and dropping one would show. Translucent dots are kept
// whole, since their overlaps darken.
//
// The sieve remembers its last answer for each series index: the same dots, radius, opacity
// and area again (a chart painted at rest) are answered without sifting. It keeps its
// buffers between calls and allocates nothing once they have grown to the largest plot and
// series seen.

#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"

namespace vorla {

class DotSieve {
  public:
    // Empties the gathered dots, keeping their room.
    void clear() { dots_.clear(); }
    // Gathers the centre of one dot, in device pixels, in drawing order.
    void add(Point centre) { dots_.push_back(centre); }

    // Cuts the gathered dots of series `series`, of `radius` device pixels and all centred
    // within `area`, to the ones to draw, in their order. Dots centred outside `area` (or not
    // at all) are kept and cover nothing; a radius that is not positive and at most 64 keeps
    // every dot. The answer stays valid until the next call for the same series.
    std::span<const Point> sift(std::size_t series, float radius, bool opaque, const Rect& area);

    // How many calls sifted rather than answered from memory, for tests and benchmarks.
    std::uint64_t sifts() const { return sifts_; }

  private:
    // One row of the pixels a dot may touch and of those it paints opaque, as offsets from
    // the pixel its centre lies in; the opaque ones lie among the touched ones.
    struct StencilRow {
        std::int32_t dy;
        std::int32_t touch_first, touch_last;
        std::int32_t opaque_first, opaque_last;  // empty when first > last
    };
    struct Answer {
        std::vector<Point> given;
        std::vector<Point> kept;
        float radius = 0.0f;
        bool opaque = false;
        Rect area;
    };

    void make_stencils(float radius);
    void sieve(float radius, const Rect& area);

    std::vector<Point> dots_;
    std::vector<Answer> answers_;
    // Per pixel of the plot and a margin around it: how many kept dots paint it opaque. All
    // zero between calls.
    std::vector<std::uint16_t> grid_;
    // The rows of each of the 4 x 4 places of a centre within its pixel, for stencil_radius_.
    std::vector<StencilRow> stencil_rows_;
    std::vector<std::uint32_t> stencil_starts_;
    float stencil_radius_ = 0.0f;
    std::uint64_t sifts_ = 0;
};

}  // namespace vorla
