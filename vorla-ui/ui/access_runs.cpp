/*
 * Turns one laid-out row into a text run node by walking its characters once. Each character adds
 * one entry to parallel lists of byte offset, length, position and width, and its place comes from
 * the glyph cluster that covers it. The lists are moved into the node at the end, while the byte
 * offsets stay beside it in the record.
 */
#include "vorla-ui/ui/access_runs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

// The order of the tests matters: both offsets are known to lie within the text before the
// boundary checks look at it.
void require_characters(std::string_view text, std::uint64_t start, std::uint64_t end) {
    if (start <= end && end <= text.size() && text::is_char_boundary(text, start) && text::is_char_boundary(text, end)) return;
    broken_invariant(fmt::format("build_access_run: {}..{} is not a range of characters in {} bytes",
                                 start, end, text.size()));
}

// ASCII letters, digits and the underscore without a property lookup: runs are mostly ASCII.
bool word_character(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
    return is_word_char(c);
}

std::uint64_t characters_in(std::string_view text, std::uint64_t start, std::uint64_t end) {
    return text::char_count(text.substr(start, end - start));
}

}  // namespace

RunRecord build_access_run(std::string_view text, std::uint64_t paragraph_start, std::uint64_t start,
                           std::uint64_t end, std::span<const RowCluster> clusters, bool right_to_left,
                           const Rect& bounds, bool secret) {
    require_characters(text, start, end);
    RunRecord run;
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint8_t> word_starts;
    std::vector<float> positions;
    std::vector<float> widths;
    bool previous_word = false;
    // Counts characters while `o` counts bytes; word starts are given in characters.
    std::uint64_t i = 0;
    for (std::uint64_t o = start; o < end; ++i) {
        const text::Decoded c = text::decode_utf8(text, o);
        run.char_starts.push_back(o - paragraph_start);
        lengths.push_back(static_cast<std::uint8_t>(c.length));

        // A character that no cluster covers keeps these values: zero width at the far end of the
        // row.
        float position = bounds.width;
        float width = 0;
        const auto cluster = std::ranges::find_if(clusters, [&](const RowCluster& g) { return g.start <= o && o < g.end; });
        if (cluster != clusters.end()) {
            require_characters(text, cluster->start, cluster->end);
            const std::uint64_t n = std::max<std::uint64_t>(characters_in(text, cluster->start, cluster->end), 1);
            const std::uint64_t k = characters_in(text, cluster->start, o);
            width = cluster->width / static_cast<float>(n);
            // With x 10, width 12 and three characters, each is 4 wide. The first (k = 0) starts
            // at 10 in a left-to-right cluster, but takes slot 2 and starts at 18 in a
            // right-to-left one.
            const std::uint64_t slot = cluster->rtl ? n - 1 - k : k;
            position = cluster->x + static_cast<float>(slot) * width - bounds.x;
            // Measured from the right edge to the character's own right side: in a row 100 wide, a
            // character at 18 with width 4 gets 78.
            if (right_to_left) position = bounds.width - position - width;
        }
        positions.push_back(position);
        widths.push_back(width);

        const bool word = word_character(c.c);
        // Indices must fit in a byte, so starts past 255 are left out, as is a word at index 0.
        // "ab cd" gives just 3.
        if (word && !previous_word && i >= 1 && i <= 255) word_starts.push_back(static_cast<std::uint8_t>(i));
        previous_word = word;
        o += c.length;
    }
    AccessNode& node = run.node;
    node.role = AccessRole::text_run;
    if (secret) node.make_secret();
    node.set_text(AccessProp::value, text.substr(start, end - start));
    node.set(AccessProp::character_lengths, std::move(lengths));
    node.set(AccessProp::word_starts, std::move(word_starts));
    node.set(AccessProp::character_positions, std::move(positions));
    node.set(AccessProp::character_widths, std::move(widths));
    node.set(AccessProp::text_direction,
             right_to_left ? AccessTextDirection::right_to_left : AccessTextDirection::left_to_right);
    node.set(AccessProp::bounds, AccessRect{bounds.x, bounds.y, static_cast<double>(bounds.x) + bounds.width,
                                            static_cast<double>(bounds.y) + bounds.height});
    // Needs paragraph_start <= start, or the unsigned subtraction wraps.
    run.start = start - paragraph_start;
    run.end = end - paragraph_start;
    return run;
}

}  // namespace vorla
