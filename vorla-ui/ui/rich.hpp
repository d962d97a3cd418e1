#pragma once
// RichPiece: one stretch of a laid-out row of a rich text in which every run belongs to the
// same span (or to none), in window coordinates. Pieces and link rectangles are computed from
// the cached layout when asked, never stored.

#include <cstdint>
#include <optional>

namespace vorla {

struct RichPiece {
    std::optional<std::size_t> span;  // into the widget's spans
    float x = 0;
    float y = 0;  // the row's top
    float width = 0;
    float height = 0;  // the row's height
    float baseline = 0;
    float size = 0;  // the largest text size among its runs

    bool operator==(const RichPiece&) const = default;
};

}  // namespace vorla
