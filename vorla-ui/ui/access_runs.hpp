#pragma once
// Text run contents: one laid-out row of a text input's text as a screen reader sees it, an
// AccessNode of role text run with the row's text, the UTF-8 length, position and width of
// every character, where words start, its direction and bounds, and beside it the byte
// offset of each character, which caret and selection positions are looked up in.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/base/rect.hpp"

namespace vorla {

// A shaped glyph of a row: its cluster's byte range in the displayed text (absolute), its x
// and advance width, and whether its bidirectional level is odd.
struct RowCluster {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    float x = 0;
    float width = 0;
    bool rtl = false;
};

struct RunRecord {
    std::vector<std::uint64_t> char_starts;  // from the paragraph's start
    AccessNode node;
    std::uint64_t start = 0;  // from the paragraph's start, end exclusive
    std::uint64_t end = 0;
};

// The run of text[start, end) in the paragraph that begins at `paragraph_start`, with the
// row's clusters, direction and bounds (relative to the run's group). Positions of a
// right-to-left run count from its right edge; the characters of one cluster share its
// width in the cluster's own direction. A range off character boundaries (the run's or a
// cluster's) is a broken layout and stops. A secret run (a password's, shown or masked) is
// secret from its first text on.
RunRecord build_access_run(std::string_view text, std::uint64_t paragraph_start, std::uint64_t start,
                           std::uint64_t end, std::span<const RowCluster> clusters, bool right_to_left,
                           const Rect& bounds, bool secret = false);

}  // namespace vorla
