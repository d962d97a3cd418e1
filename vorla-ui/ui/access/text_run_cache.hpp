#pragma once
// TextRunCache: what a text input keeps of its last accessibility run build: the inputs the
// runs were made from, the displayed text, its paragraphs (each with the runs of its rows)
// and the groups of paragraphs the reader sees as containers. Paragraph and group keys stay
// with their position across edits, so the reader's positions in unchanged text stay valid.
// position_of answers where a byte offset of the displayed text lies among the runs.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/ui/access/access_node.hpp"
#include "vorla-ui/ui/access_runs.hpp"

namespace vorla {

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

    static AccessTextPosition position_of(const std::vector<RunParagraph>& paragraphs, std::uint64_t offset);
};

// 0, then the running total of the groups' paragraph counts.
std::vector<std::uint64_t> group_first_lines(const std::vector<RunGroup>& groups);

}  // namespace vorla
