#pragma once
// Accessibility text runs: one piece of a laid-out row turned into the per-character data a
// screen reader reads (offsets, UTF-8 lengths, positions and widths from the shaped glyph
// clusters, word starts, direction and bounds). Plain data; the accessibility tree attaches
// the records to the text widget's node.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/ui/rect.hpp"

namespace vorla {

// A shaped glyph cluster of a row: its byte range, left edge and width, and whether its
// glyphs run right to left.
struct GlyphCluster {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    float x = 0;
    float width = 0;
    std::uint8_t rtl = 0;
};

enum class TextDirection : std::uint8_t { left_to_right, right_to_left };

// The bounds of a run's node, (x0, y0) to (x1, y1).
struct AccessBounds {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    bool operator==(const AccessBounds&) const = default;
};

// The node properties of a text run, in the order they are set.
struct AccessRunProperties {
    std::string value;
    std::vector<std::uint8_t> character_lengths;
    std::vector<float> character_positions;  // from the piece's left (right when it runs rtl)
    std::vector<float> character_widths;
    std::vector<std::uint8_t> word_starts;  // character indices 1 to 255
    TextDirection text_direction = TextDirection::left_to_right;
    AccessBounds bounds;
};

struct AccessTextRun {
    std::vector<std::uint64_t> character_offsets;  // from `base`
    AccessRunProperties node;
    std::uint64_t start = 0;  // from `base`
    std::uint64_t end = 0;
};

// The run of text[start, end), a piece of a row whose clusters are given, with the piece's
// box in window coordinates. Offsets are counted from `base`. A range that is not one of
// characters of the text (the piece's or a cluster's) is a broken layout and stops.
AccessTextRun build_access_run(std::string_view text, std::uint64_t base, std::uint64_t start,
                               std::uint64_t end, std::span<const GlyphCluster> clusters,
                               bool right_to_left, const Rect& bounds);

}  // namespace vorla
