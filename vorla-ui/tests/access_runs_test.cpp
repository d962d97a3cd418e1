// Text run contents: positions and widths shared out over a cluster's characters in either
// direction, characters outside every cluster, lengths, word starts and bad ranges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/ui/access_runs.hpp"

namespace vorla {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

// The run must hold the key with exactly this type; there is no fallback for a missing one.
const Bytes& bytes(const RunRecord& run, AccessProp key) { return *run.node.get_as<Bytes>(key); }
const Floats& floats(const RunRecord& run, AccessProp key) { return *run.node.get_as<Floats>(key); }

TEST(AccessRuns, ALigatureSharesItsWidthOverItsCharacters) {
    struct Case {
        const char* name;
        bool cluster_rtl;
        bool run_rtl;
        Floats positions;
    };
    for (const Case& c : {Case{"left to right", false, false, {10, 15}},
                          Case{"a right-to-left cluster", true, false, {15, 10}},
                          Case{"a right-to-left run", false, true, {5, 0}}}) {
        SCOPED_TRACE(c.name);
        const RowCluster fi[] = {{0, 2, 40, 10, c.cluster_rtl}};
        // The cluster spans x 40 to 50 and the run 30 to 50, so each of the two characters is 5
        // wide. From the left edge they start at 40 - 30 = 10 and 15, and a right-to-left cluster
        // reverses them. In a right-to-left run the distance is from the right edge: 50 - 45 = 5,
        // then 50 - 50 = 0.
        const RunRecord run = build_access_run("fi", 0, 0, 2, fi, c.run_rtl, Rect{30, 5, 20, 12});
        EXPECT_EQ(run.node.role, AccessRole::text_run);
        EXPECT_EQ(floats(run, AccessProp::character_positions), c.positions);
        EXPECT_EQ(floats(run, AccessProp::character_widths), (Floats{5, 5}));
        EXPECT_EQ(*run.node.get_as<AccessTextDirection>(AccessProp::text_direction),
                  c.run_rtl ? AccessTextDirection::right_to_left : AccessTextDirection::left_to_right);
    }

    const RowCluster pair[] = {{0, 2, 100, 20, false}};
    EXPECT_EQ(floats(build_access_run("ab", 0, 0, 2, pair, false, Rect{100, 0, 20, 10}),
                     AccessProp::character_positions),
              (Floats{0, 10}));
    // One character of two bytes gets the full width, as the share goes by characters. It ends at
    // x 10 in a run that ends at 50, hence 40.
    const RowCluster single[] = {{0, 2, 0, 10, true}};
    EXPECT_EQ(floats(build_access_run("\u05D0", 0, 0, 2, single, true, Rect{0, 0, 50, 10}),
                     AccessProp::character_positions),
              (Floats{40})) << "right-to-left positions count from the run's right edge";
}

// Lengths are bytes per character, while word starts are character indexes: the second word of the
// first case starts at 6, although its byte offset is 7. A word at index 0 is not listed, and an
// underscore does not split a word.
TEST(AccessRuns, CharacterLengthsAndWordStarts) {
    std::string letters;
    // 300 letters with 299 spaces between them make 599 characters, with a word at every even
    // index.
    for (int i = 0; i < 300; ++i) letters += i == 0 ? "a" : " a";
    Bytes every_other;
    // Word starts are stored as bytes, so the expected list ends at 254 even though the text goes
    // on.
    for (int i = 2; i <= 254; i += 2) every_other.push_back(static_cast<std::uint8_t>(i));
    struct Case {
        std::string text;
        Bytes lengths;
        Bytes word_starts;
    };
    for (const Case& c : {
             Case{"h\u00E9llo w\u00F6rld", {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1}, {6}},
             Case{"foo_bar baz", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {8}},
             Case{"  x", {1, 1, 1}, {2}},
             Case{"x  y", {1, 1, 1, 1}, {3}},
             Case{"x", {1}, {}},
             Case{letters.substr(0, 599), Bytes(599, 1), every_other},
         }) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const RunRecord run = build_access_run(c.text, 0, 0, c.text.size(), {}, false, Rect{});
        EXPECT_EQ(bytes(run, AccessProp::character_lengths), c.lengths);
        EXPECT_EQ(bytes(run, AccessProp::word_starts), c.word_starts);
    }
}

TEST(AccessRuns, OffsetsFromTheParagraphAndCharactersOutsideClusters) {
    const std::string text = "xx a b\u00E9 c\n";
    // Covers only the "a" at byte 3; the characters after it belong to no cluster.
    const RowCluster a[] = {{3, 4, 100, 8, false}};
    const RunRecord run = build_access_run(text, 2, 3, text.size(), a, false, Rect{100, 0, 60, 10});
    EXPECT_EQ(*run.node.text(AccessProp::value), "a b\u00E9 c\n");
    // Counted in bytes from the paragraph's start at 2, so "a" at byte 3 becomes 1. The step from
    // 4 to 6 is the two-byte character.
    EXPECT_EQ(run.char_starts, (std::vector<std::uint64_t>{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(floats(run, AccessProp::character_positions)[0], 0);
    EXPECT_EQ(floats(run, AccessProp::character_positions)[6], 60) << "the line break sits at the run's end";
    EXPECT_EQ(floats(run, AccessProp::character_widths)[6], 0);
    EXPECT_EQ(run.start, 1u);
    EXPECT_EQ(run.end, 9u);
    const AccessRect* bounds = run.node.get_as<AccessRect>(AccessProp::bounds);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(format_access_value(*bounds), "100 0 160 10");

    // An empty range still gives a complete node, with an empty value and lists but with direction
    // and bounds.
    const RunRecord empty = build_access_run("abc", 0, 2, 2, {}, false, Rect{0, 0, 1, 12});
    EXPECT_TRUE(empty.char_starts.empty());
    EXPECT_EQ(*empty.node.text(AccessProp::value), "");
    EXPECT_TRUE(bytes(empty, AccessProp::word_starts).empty());
    EXPECT_TRUE(empty.node.has(AccessProp::text_direction) && empty.node.has(AccessProp::bounds));
}

// The accented letter takes bytes 2 and 3, so a run from 3 would start in its middle.
TEST(AccessRunsDeath, ARangeOffCharacterBoundariesStops) {
    EXPECT_DEATH(build_access_run("ab\u00E9cdefg", 0, 3, 9, {}, false, Rect{}),
                 "build_access_run: 3..9 is not a range of characters in 9 bytes");
    // Here the run 0 to 2 is fine, but the cluster ends at 3, inside the accented letter, and is
    // checked as well.
    const RowCluster inside[] = {{0, 3, 0, 1, false}};
    EXPECT_DEATH(build_access_run("ab\u00E9", 0, 0, 2, inside, false, Rect{}), "0..3 is not a range");
}

}  // namespace
}  // namespace vorla
