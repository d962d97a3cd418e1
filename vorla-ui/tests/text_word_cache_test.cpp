// The word cache: kept words are found again, a full cache replaces the word unused for
// longest, and replaced words never answer for another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/text/word_cache.hpp"

namespace vorla::text {
namespace {

// Glyphs that name their word: one per byte, the byte as glyph id.
struct Shaper {
    int calls = 0;
    std::string_view text;
    void operator()(std::vector<CachedGlyph>& glyphs) {
        ++calls;
        for (std::size_t i = 0; i < text.size(); ++i)
            glyphs.push_back({std::uint32_t(i), 1.0f, 0.0f, 0.0f, std::uint8_t(text[i])});
    }
};

std::string spelled(const std::vector<CachedGlyph>& glyphs) {
    std::string s;
    for (const CachedGlyph& g : glyphs)
        s += char(g.glyph_id);
    return s;
}

WordKey key(std::string_view text, FaceId face = 0) {
    return {face, 14.0f, 0, false, text};
}

TEST(WordCache, FindsKeptWordsAndTellsKeysApart) {
    WordCache cache(8);
    Shaper shaper;
    for (std::string_view w : {"cube", "solve", "cube"}) {
        shaper.text = w;
        EXPECT_EQ(spelled(cache.glyphs(key(w), shaper)), w);
    }
    EXPECT_EQ(shaper.calls, 2);
    // The same text in another face, size or direction is another word.
    WordKey other = key("cube");
    other.rtl = true;
    shaper.text = "cube";
    cache.glyphs(key("cube", 1), shaper);
    cache.glyphs(other, shaper);
    other = key("cube");
    other.size = 15.0f;
    cache.glyphs(other, shaper);
    EXPECT_EQ(shaper.calls, 5);
    EXPECT_EQ(cache.size(), 5u);
}

TEST(WordCache, AFullCacheReplacesTheWordUnusedForLongest) {
    // Words of one letter used in turn; a found word is marked, and the clock hand takes a
    // mark away as it passes, replacing the first word it finds unmarked.
    struct Case {
        std::size_t capacity;
        const char* uses;
        const char* kept;
        const char* gone;
    };
    const Case cases[] = {
        {3, "abcad", "acd", "b"},    // "a" was found again, so "b" is the oldest unused
        {3, "abcade", "ade", "bc"},  // "c" was not used since
        {2, "ababc", "bc", "a"},     // both marked: one round unmarks both, "a" goes
        {2, "ababccd", "cd", "ab"},  // "b" lost its mark in that round and goes next
    };
    for (const Case& c : cases) {
        WordCache cache(c.capacity);
        Shaper shaper;
        for (const char* w = c.uses; *w; ++w) {
            shaper.text = std::string_view(w, 1);
            cache.glyphs(key(shaper.text), shaper);
        }
        SCOPED_TRACE(c.uses);
        for (const char* w = c.kept; *w; ++w)
            EXPECT_TRUE(cache.contains(key(std::string_view(w, 1)))) << *w;
        for (const char* w = c.gone; *w; ++w)
            EXPECT_FALSE(cache.contains(key(std::string_view(w, 1)))) << *w;
        EXPECT_EQ(cache.size(), c.capacity);
    }
}

TEST(WordCache, ManyReplacementsKeepEveryAnswerTrue) {
    // Far more words than room, many sharing probe runs: every answer must be the word's
    // own glyphs, and the word just shaped is always kept.
    WordCache cache(64);
    Shaper shaper;
    std::vector<std::string> words, all;
    for (int i = 0; i < 600; ++i)
        words.push_back("w" + std::to_string(i * 7919 % 1000));
    for (int n = 0; n < 1000; ++n)
        all.push_back("w" + std::to_string(n));
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[(i * 31 + std::size_t(round)) % words.size()];
            shaper.text = w;
            ASSERT_EQ(spelled(cache.glyphs(key(w), shaper)), w);
            ASSERT_TRUE(cache.contains(key(w)));
            // Every kept word can still be found: none was lost by a replacement.
            if (i % 7 != 0) continue;
            std::size_t found = 0;
            for (const std::string& any : all)
                found += cache.contains(key(any));
            ASSERT_EQ(found, cache.size());
        }
    EXPECT_EQ(cache.size(), 64u);
}

}  // namespace
}  // namespace vorla::text
