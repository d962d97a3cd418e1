#pragma once
// The caches the layout pass keeps for text fields between frames: what last decided a
// field's hidden lines, each placeholder laid out for its font, and each ellipsis cut with
// the range of widths it holds for. Every entry is keyed by what it was made from, so an
// unchanged field costs one comparison per frame and shapes nothing.

#include <cstdint>
#include <limits>
#include <string>

#include "vorla-ui/ui/text_layout.hpp"

namespace vorla {

struct Folds;
struct WidgetNode;

// What a field's hidden lines were last worked out from.
struct FoldInputs {
    bool fold_gutter = false;
    std::uint64_t revision = 0;      // of the field's text
    std::uint64_t fold_changes = 0;  // Folds::changes, 0 without folds

    bool operator==(const FoldInputs&) const = default;
};

// The font a text was shaped in, as far as caches of laid-out texts compare it.
struct ShapedFont {
    float size = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 400;
    bool italic = false;

    bool operator==(const ShapedFont&) const = default;
};

struct PlaceholderLayout {
    std::string text;
    ShapedFont font;
    TextLayout layout;
};

// A text cut to the longest prefix that fits, with "..." after it; the widget's buffer holds
// the result, which stays right for every available width in [low, high).
struct EllipsisCut {
    std::string text;
    ShapedFont font;
    float low = 0;
    float high = std::numeric_limits<float>::infinity();

    bool holds(float width) const { return low <= width && width < high; }
};

// A multi-line text input that is not a password field shows the fold strip of a gutter
// when folding is on or it holds folds.
bool shows_fold_gutter(const WidgetNode& record, const Folds* folds);
// A multi-line input shows a gutter with line numbers, or with its fold strip.
bool shows_gutter(const WidgetNode& record, const Folds* folds);
// The fold strip's width: 1.5 × the text size, halves rounded away from zero.
float fold_gutter_width(float text_size);

}  // namespace vorla
