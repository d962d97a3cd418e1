/*
 * Checks the order and limits of text searches over flat and rope-backed fields. Most tests drain
 * a WrappingSearch through all_matches, which relies on the search remembering its place between
 * calls; the last drives TextSearch directly.
 */
#include "vorla-ui/ui/text_search.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/field_text.hpp"

namespace vorla {
namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;

// Every start the wrapping search answers, in order, until it finds nothing more.
std::vector<std::uint64_t> all_matches(const FieldText& text, std::string_view pattern, std::uint64_t from,
                                       bool whole_word = false, std::vector<Range> excluded = {}) {
    WrappingSearch search(text, pattern, from, whole_word);
    std::vector<std::uint64_t> starts;
    for (SearchHit hit = search.next(excluded); hit.found; hit = search.next(excluded)) starts.push_back(hit.start);
    return starts;
}

TEST(WrappingSearch, SearchesFromTheOffsetThenWrapsToTheStart) {
    struct Case {
        const char* text;
        const char* pattern;
        std::uint64_t from;
        std::vector<std::uint64_t> starts;
    };
    // Matches may overlap: from 1, "aaaa" gives 1 and 2, then 0 after the wrap. No start is
    // answered twice, and an empty pattern finds nothing.
    for (const Case& c : {Case{"abcabc", "abc", 3, {3, 0}},
                          {"aaaa", "aa", 1, {1, 2, 0}},
                          {"abcabc", "abc", 0, {0, 3}},
                          {"abcabc", "abc", 6, {0, 3}},
                          {"xxabcx", "abc", 4, {2}},  // begins before the offset, runs past it
                          {"abcabc", "abd", 2, {}},
                          {"abc", "", 1, {}},
                          {"ab", "abc", 0, {}}}) {
        EXPECT_EQ(all_matches(FieldText(c.text), c.pattern, c.from), c.starts) << c.text << " " << c.from;
    }
}

TEST(WrappingSearch, WholeWordsAndExcludedRanges) {
    const FieldText text("ab_ab ab");
    // The underscore counts as part of a word, so 0 and 3 are rejected.
    EXPECT_EQ(all_matches(text, "ab", 0, true), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(all_matches(FieldText("éab ab"), "ab", 0, true), (std::vector<std::uint64_t>{5}));
    // The match at 4 covers 4 to 7 and overlaps the excluded range 5 to 6, so it is skipped.
    EXPECT_EQ(all_matches(FieldText("abc abc abc"), "abc", 0, false, {{5, 6}}), (std::vector<std::uint64_t>{0, 8}));
}

TEST(WrappingSearch, ReadsARopeChunkByChunkWithoutAFlatCopy) {
    std::string plain;
    for (int i = 0; i < 200; ++i) plain += "lorem ipsum ";
    plain += "needle";
    FieldText text(rope::Rope(plain, 16));
    ASSERT_TRUE(text.is_rope());
    EXPECT_EQ(all_matches(text, "needle", 100), (std::vector<std::uint64_t>{plain.size() - 6}));
    // Matches start at 12k + 4. From 2390 only the last, 2392, lies ahead; the other 199 come
    // after the wrap.
    EXPECT_EQ(all_matches(text, "m ip", 2390).size(), 200u);
    EXPECT_FALSE(text.has_flat_copy());
}

TEST(TextSearch, StopsAtItsGreatestStart) {
    const FieldText text("abab");
    // The limit applies to where a match starts: 0 is within 1, but the second match, at 2, is
    // not.
    TextSearch search(text, "ab", 0, 1);
    EXPECT_EQ(search.advance({}), (SearchHit{true, 0}));
    EXPECT_EQ(search.advance({}), SearchHit{});
}

}  // namespace
}  // namespace vorla
