#pragma once
// TextRunCache: what a text input keeps of its last accessibility run build: the inputs the
// runs were made from, the displayed text, its paragraphs (each with the runs of its rows)
// and the groups of paragraphs the reader sees as containers. Paragraph and group keys stay
// with their position across edits, so the reader's positions in unchanged text stay valid.
// position_of answers where a byte offset of the displayed text lies among the runs. A
// password field's cache holds its mask, which is zero-filled before it goes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/access_runs.hpp"

namespace vorla {

// The most runs one paragraph of an accessible text may have: a run's index fits 20 bits of its id.
inline constexpr std::uint64_t most_runs = 1'048'575;

struct RunParagraph {
    std::vector<RunRecord> runs;
    std::uint64_t key = 0;
    std::uint64_t start = 0;  // in the displayed text
};

struct RunGroup {
    AccessNode node;
    std::uint64_t key = 0;
    std::uint64_t line_count = 0;
    float top = 0;
};

struct TextRunCache {
    std::uint8_t reuse = 2;  // 0 reusable, 1 reusable with a composition shown, 2 not reusable
    std::pair<std::uint64_t, std::uint64_t> composition{};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> folds;
    std::optional<float> wrap_width;
    float layout_font_size = 0;
    float layout_line_height = 0;
    float font_size = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::string text;
    std::vector<RunParagraph> paragraphs;
    std::vector<RunGroup> groups;
    bool secret = false;  // `text` is a password's mask

    TextRunCache() = default;
    TextRunCache(TextRunCache&& other) noexcept;
    TextRunCache& operator=(TextRunCache&& other) noexcept;
    ~TextRunCache();

    static AccessTextPosition position_of(const std::vector<RunParagraph>& paragraphs, std::uint64_t offset);
};

// 0, then the running total of the groups' paragraph counts.
std::vector<std::uint64_t> group_first_lines(const std::vector<RunGroup>& groups);

// The keys of new paragraphs [first, end) of `count` after an edit that kept `suffix`
// paragraphs of `old` at the end: a kept one keeps its old key, one at an index that the old
// changed paragraphs also had takes that paragraph's key, any other a fresh one (the counter
// plus one, in order).
std::vector<std::uint64_t> line_keys(std::uint64_t first, std::uint64_t end, std::uint64_t count,
                                     std::span<const RunParagraph> old, std::uint64_t suffix,
                                     std::uint64_t& counter);

// The paragraphs by their keys, to find a paragraph's old runs.
std::unordered_map<std::uint64_t, const RunParagraph*> paragraphs_by_key(std::span<const RunParagraph> paragraphs);

// A password's offsets between its text and its mask of `mask_bytes` per character: a real
// offset becomes the mask of the characters that start before it; a masked offset the start
// of its character (the text's end past the last).
std::uint64_t masked_offset_of(std::string_view real, std::uint64_t offset, std::size_t mask_bytes);
std::uint64_t real_offset_of(std::string_view real, std::uint64_t masked, std::size_t mask_bytes);

}  // namespace vorla
