#include <gtest/gtest.h>

#include <algorithm>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/text/text_preparation.hpp"

namespace vorla {
namespace {

// Runs are half-open byte ranges in UTF-8. The keycap is 1 + 3 + 3 = 7 bytes, and the family is
// three emoji of 4 with two joiners of 3, so 18. Neighbouring emoji merge, while a space parts
// them. The heart counts only with the variation selector after it.
TEST(TextPreparation, EmojiRuns) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<EmojiRun> runs;
    } cases[] = {
        {"emoji between letters", "a\U0001F600b", {{1, 5}}},
        {"two emoji merge", "\U0001F600\U0001F600", {{0, 8}}},
        {"keycap", "1\uFE0F\u20E3", {{0, 7}}},
        {"heart alone", "\u2764", {}},
        {"heart with VS16", "\u2764\uFE0F", {{0, 6}}},
        {"family joined by ZWJ", "\U0001F468\u200D\U0001F469\u200D\U0001F467", {{0, 18}}},
        {"flag", "\U0001F1E9\U0001F1EA", {{0, 8}}},
        {"skin tone", "x\U0001F44B\U0001F3FD", {{1, 9}}},
        {"tag sequence", "\U0001F3F4\U000E0067\U000E0062\U000E007F", {{0, 16}}},
        {"runs apart", "\U0001F600 \U0001F600", {{0, 4}, {5, 9}}},
        {"no emoji", "plain text", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emoji_runs(c.text), c.runs) << c.name;
}

TEST(TextPreparation, NeutralizingKeepsOffsetsAndBorrowsWhenNothingChanges) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x1ed" would
    // be read as one character.
    std::string text =
        "a\u2029b\u0085c\x1c\x1d\x1e"
        "d";
    CowText neutral = neutralize_line_separators(text);
    ASSERT_FALSE(neutral.is_borrowed());
    // Each replacement has as many bytes as what it replaces, three for U+2029 and two for U+0085,
    // so offsets into the original still fit the copy.
    EXPECT_EQ(neutral.view(),
              "a\u2028b\u0086c\x1f\x1f\x1f"
              "d");
    EXPECT_EQ(neutral.view().size(), text.size());
    EXPECT_EQ(neutral.view().substr(1, 3), "\u2028");

    // Bytes of the quick scan inside other characters change nothing: U+00A9 and U+0105.
    for (std::string plain : {std::string("plain"), std::string("\u00A9 \u0105 \u2028")}) {
        CowText same = neutralize_line_separators(plain);
        EXPECT_TRUE(same.is_borrowed()) << plain;
        EXPECT_EQ(same.view().data(), plain.data());
    }
    EXPECT_EQ(neutralize_line_separators_owned("x\u2029"), "x\u2028");
}

// A neutralised copy of a password goes through wipe_text: the bytes past its length, left by
// a longer content, are wiped too.
TEST(TextPreparation, WipingAPreparedCopyClearsItsWholeCapacity) {
    CowText neutral = neutralize_line_separators("correct horse\u2029battery staple");
    std::string& copy = *neutral.owned();
    // Shortening keeps the buffer, so the rest of the longer text still lies behind the new end.
    copy.resize(4);
    // Pointer and capacity are noted before the wipe, as the string is empty afterwards; the scan
    // relies on wipe_text keeping the same buffer.
    const char* data = copy.data();
    const std::size_t capacity = copy.capacity();
    wipe_text(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(std::all_of(data, data + capacity, [](char c) { return c == 0; }));
}

// A mark is added only when a line ends in white space after a word that runs against the base
// direction; it takes that word's direction. A tab at the end gets none. In the last case the
// isolate is passed over, so base and last word are both right-to-left.
TEST(TextPreparation, DirectionMarks) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ltr line ending in rtl word and space", "abc \u05D0\u05D1 ", "abc \u05D0\u05D1 \u200F"},
        {"rtl line ending in ltr word", "\u05D0 abc  ", "\u05D0 abc  \u200E"},
        {"ltr word and space", "abc ", "abc "},
        {"tab after rtl text", "abc \u05D0\t", "abc \u05D0\t"},
        {"no trailing white space", "abc \u05D0", "abc \u05D0"},
        {"no strong character", "123 ", "123 "},
        {"isolate skipped for the base", "\u2067abc\u2069 \u05D0 ", "\u2067abc\u2069 \u05D0 "},
    };
    for (const auto& c : cases) {
        CowText marked = mark_paragraph_direction(c.text);
        EXPECT_EQ(marked.view(), c.expected) << c.name;
        EXPECT_EQ(marked.is_borrowed(), c.text == c.expected) << c.name;
    }
}

// The first strong character decides. Digits and the contents of isolates are skipped, and without
// a strong character there is no direction.
TEST(TextPreparation, BaseDirection) {
    EXPECT_EQ(base_direction("123 abc"), TextDirection::LeftToRight);
    EXPECT_EQ(base_direction("1 \u05D0 abc"), TextDirection::RightToLeft);
    EXPECT_EQ(base_direction("\u0627"), TextDirection::RightToLeft);
    EXPECT_EQ(base_direction("\u2066\u05D0\u2069 abc"), TextDirection::LeftToRight);
    EXPECT_EQ(base_direction("123 !"), std::nullopt);
    EXPECT_EQ(base_direction("1\n\u05D0"), std::nullopt);  // stops at a paragraph separator
}

TEST(TextPreparation, BufferDirectionsMarkOnlyLinesThatNeedIt) {
    text::TextBuffer buffer({16, 20});
    text::Attrs attrs;
    attrs.metadata = 9;
    buffer.set_text("abc \u05D0 \r\nabc ", attrs);
    mark_buffer_directions(buffer.lines());
    ASSERT_EQ(buffer.lines().size(), 2u);
    EXPECT_EQ(buffer.lines()[0].text(), "abc \u05D0 \u200F");
    // Marking a line replaces its text, and its ending and default attributes must survive that.
    EXPECT_EQ(buffer.lines()[0].ending(), text::LineEnding::CrLf);
    EXPECT_EQ(buffer.lines()[0].attrs().defaults().metadata, 9u);
    EXPECT_EQ(buffer.lines()[1].text(), "abc ");
}

}  // namespace
}  // namespace vorla
