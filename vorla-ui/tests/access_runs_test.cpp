// Accessibility text runs: positions and widths shared out over a cluster's characters in
// either direction, characters outside every cluster, word starts and bad ranges.

#include <gtest/gtest.h>

#include "vorla-ui/ui/access_runs.hpp"

namespace vorla {
namespace {

TEST(AccessRuns, ALigatureSharesItsWidthOverItsCharacters) {
    struct Case {
        const char* name;
        std::uint8_t cluster_rtl;
        bool piece_rtl;
        std::vector<float> positions;
    };
    for (const Case& c : {Case{"left to right", 0, false, {10, 15}},
                          Case{"a right-to-left cluster", 1, false, {15, 10}},
                          Case{"a right-to-left piece", 0, true, {5, 0}}}) {
        SCOPED_TRACE(c.name);
        const GlyphCluster fi[] = {{0, 2, 40, 10, c.cluster_rtl}};
        const AccessTextRun run = build_access_run("fi", 0, 0, 2, fi, c.piece_rtl, Rect{30, 5, 20, 12});
        EXPECT_EQ(run.node.character_positions, c.positions);
        EXPECT_EQ(run.node.character_widths, (std::vector<float>{5, 5}));
        EXPECT_EQ(run.node.text_direction,
                  c.piece_rtl ? TextDirection::right_to_left : TextDirection::left_to_right);
    }
}

TEST(AccessRuns, OffsetsLengthsWordStartsAndCharactersOutsideClusters) {
    const std::string text = "xx a b\u00E9 c";
    const GlyphCluster a[] = {{3, 4, 100, 8, 0}};
    const AccessTextRun run = build_access_run(text, 2, 3, text.size(), a, false, Rect{100, 0, 60, 10});
    EXPECT_EQ(run.node.value, "a b\u00E9 c");
    EXPECT_EQ(run.character_offsets, (std::vector<std::uint64_t>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(run.node.character_lengths, (std::vector<std::uint8_t>{1, 1, 1, 2, 1, 1}));
    EXPECT_EQ(run.node.word_starts, (std::vector<std::uint8_t>{2, 5}));
    EXPECT_EQ(run.node.character_positions[0], 0);
    EXPECT_EQ(run.node.character_positions[1], 60);  // outside every cluster
    EXPECT_EQ(run.node.character_widths[1], 0);
    EXPECT_EQ(run.start, 1u);
    EXPECT_EQ(run.end, 8u);
    EXPECT_EQ(run.node.bounds, (AccessBounds{100, 0, 160, 10}));

    const AccessTextRun words = build_access_run("a b c", 0, 0, 5, {}, false, Rect{});
    EXPECT_EQ(words.node.word_starts, (std::vector<std::uint8_t>{2, 4}));

    const AccessTextRun empty = build_access_run("abc", 0, 2, 2, {}, false, Rect{});
    EXPECT_TRUE(empty.character_offsets.empty() && empty.node.value.empty());
    EXPECT_EQ(empty.start, empty.end);
}

TEST(AccessRunsDeath, ARangeOffCharacterBoundariesStops) {
    EXPECT_DEATH(build_access_run("ab\u00E9cdefg", 0, 3, 9, {}, false, Rect{}),
                 "build_access_run: 3..9 is not a range of characters in 9 bytes");
    const GlyphCluster inside[] = {{0, 3, 0, 1, 0}};
    EXPECT_DEATH(build_access_run("ab\u00E9", 0, 0, 2, inside, false, Rect{}), "0..3 is not a range");
}

}  // namespace
}  // namespace vorla
