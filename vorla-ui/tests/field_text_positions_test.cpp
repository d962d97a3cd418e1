/*
 * Checks the queries that find places in a text: character and grapheme boundaries, words, lines,
 * and the small helpers for indentation and bracket pairs. Most tests run each query on two forms
 * of the same text, a plain string and a rope cut into tiny chunks, and expect equal answers.
 * Offsets are bytes of UTF-8 throughout. The grapheme steps are also run against the Unicode break
 * test data when it is installed, and the last test pins which offsets stop the process.
 */
#include "vorla-ui/field_text_positions.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"

namespace vorla {
namespace {

// Every position query must answer the same for a plain text and for a rope cut into
// chunks of at most four bytes (so that most lookups cross chunk borders).
std::vector<FieldText> both_forms(std::string_view text) {
    std::vector<FieldText> forms;
    forms.emplace_back(text);
    forms.emplace_back(rope::Rope(text, 4));
    return forms;
}

const char* form_name(const FieldText& text) {
    return text.is_rope() ? "rope" : "plain";
}

// The characters take 1, 2, 3 and 4 bytes, so the boundaries are 0, 1, 3, 6 and 10. Asking for a
// boundary or for the character before an offset is allowed past the end: the answers are false
// and none, and rounding down clamps 99 to 10.
TEST(Positions, CharacterBoundariesAndCharacters) {
    for (const FieldText& t : both_forms("aé€😀")) {
        SCOPED_TRACE(form_name(t));
        EXPECT_TRUE(t.is_char_boundary(0));
        EXPECT_TRUE(t.is_char_boundary(10));
        EXPECT_FALSE(t.is_char_boundary(11));
        EXPECT_FALSE(t.is_char_boundary(2));  // inside é
        EXPECT_EQ(t.floor_char_boundary(2), 1u);
        EXPECT_EQ(t.floor_char_boundary(9), 6u);
        EXPECT_EQ(t.floor_char_boundary(99), 10u);
        EXPECT_EQ(t.char_before(0), std::nullopt);
        EXPECT_EQ(t.char_before(3), U'é');
        EXPECT_EQ(t.char_before(10), U'😀');
        EXPECT_EQ(t.char_before(11), std::nullopt);
        EXPECT_EQ(t.char_at(3), U'€');
        EXPECT_EQ(t.char_at(10), std::nullopt);
    }
}

// Steps move over whole clusters. A flag is two code points of 4 bytes each, so from 1 the next
// stop is 9 and the way back from 9 is 1. At either end of the text the step returns the offset it
// was given.
TEST(Positions, GraphemeSteps) {
    struct Case {
        std::string text;
        std::uint64_t from;
        std::uint64_t next;
        std::uint64_t prev;
    };
    const Case cases[] = {
        {"e\u0301x", 0, 3, 0},                // e + combining acute is one cluster
        {"e\u0301x", 3, 4, 0},                // back over both code points
        {"a\U0001F1E9\U0001F1EAb", 1, 9, 0},  // a flag of two regional indicators
        {"a\U0001F1E9\U0001F1EAb", 9, 10, 1},
        {"a\r\nb", 1, 3, 0},  // CR LF is one cluster
        {"a\r\nb", 3, 4, 1},
        {"ab", 2, 2, 1},  // at the end: the same offset
    };
    for (const Case& c : cases)
        for (const FieldText& t : both_forms(c.text)) {
            SCOPED_TRACE(::testing::Message() << form_name(t) << " " << c.text << " @" << c.from);
            EXPECT_EQ(t.next_grapheme(c.from), c.next);
            EXPECT_EQ(t.prev_grapheme(c.from), c.prev);
        }
}

// An offset in a word, or right behind one, gives that word: 3 in the first text still gives 0 to
// 3. Elsewhere the range is the run of blanks and punctuation up to the next word or line feed, 3
// to 8 from offset 4. Blanks at the very start of the text give an empty range.
TEST(Positions, WordRangeAt) {
    struct Case {
        std::string text;
        std::uint64_t offset;
        std::pair<std::uint64_t, std::uint64_t> range;
    };
    const Case cases[] = {
        {"foo  ,  bar", 4, {3, 8}},  // blanks and punctuation between two words
        {"foo  ,  bar", 1, {0, 3}}, {"foo  ,  bar", 3, {0, 3}},  // a word just before
        {"  x", 0, {0, 0}},         {"a \n b", 2, {1, 2}},       // never across a line feed
        {"été_1 x", 3, {0, 7}},  // letters, digits and "_" in any script
        {",x", 0, {0, 1}},
    };
    for (const Case& c : cases)
        for (const FieldText& t : both_forms(c.text)) {
            SCOPED_TRACE(::testing::Message() << form_name(t) << " " << c.text << " @" << c.offset);
            EXPECT_EQ(t.word_range_at(c.offset), c.range);
        }
}

// Going forward skips the word and the blanks after it, but stops in front of a line feed, which
// is a step of its own: "foo  \nbar" goes from 0 to 5, and "foo\nbar" from 3 to 4. A no-break
// space counts as a blank. Going back skips blanks first, then the word, so 9 in "foo bar  " leads
// to 4.
TEST(Positions, WordSteps) {
    struct Case {
        std::string text;
        std::uint64_t from;
        std::uint64_t to;
    };
    const Case next_cases[] = {
        {"foo bar", 0, 4}, {"foo\nbar", 3, 4}, {"foo  \nbar", 0, 5},
        {"foo", 3, 3},     {"a\u00a0b", 0, 3},
    };
    for (const Case& c : next_cases)
        for (const FieldText& t : both_forms(c.text)) {
            SCOPED_TRACE(::testing::Message() << form_name(t) << " next " << c.text);
            EXPECT_EQ(t.next_word_start(c.from), c.to);
        }
    const Case prev_cases[] = {
        {"foo bar", 7, 4}, {"foo\nbar", 4, 3}, {"foo bar  ", 9, 4}, {"  foo", 2, 0}, {"foo", 0, 0},
    };
    for (const Case& c : prev_cases)
        for (const FieldText& t : both_forms(c.text)) {
            SCOPED_TRACE(::testing::Message() << form_name(t) << " prev " << c.text);
            EXPECT_EQ(t.prev_word_start(c.from), c.to);
        }
}

TEST(Positions, Lines) {
    for (const FieldText& t : both_forms("a\r\nb")) {
        SCOPED_TRACE(form_name(t));
        EXPECT_EQ(t.line_end(0), 2u);  // the carriage return stays in the line
        EXPECT_EQ(t.line_start(3), 3u);
        EXPECT_EQ(t.line_start(2), 0u);
        // An offset past the end counts as the end here, unlike in line_start, which stops the
        // process.
        EXPECT_EQ(t.line_of_byte(99), 1u);
        EXPECT_EQ(t.line_end(3), 4u);
    }
    for (const FieldText& t : both_forms("a\nb")) {
        SCOPED_TRACE(form_name(t));
        EXPECT_EQ(t.line_to_byte(0), 0u);
        EXPECT_EQ(t.line_to_byte(1), 2u);
        EXPECT_EQ(t.line_to_byte(2), std::nullopt);
    }
    FieldText edited("ab\ncd");
    EXPECT_EQ(edited.line_of_byte(4), 1u);  // plain, fills the line starts
    edited.replace(0, 0, "\n");
    EXPECT_EQ(edited.line_of_byte(4), 2u);  // the starts of the old text are not reused
}

// A pair needs its opener right before the offset and the matching closer right after it. Offset 4
// is between "«" and "»"; offset 2 has an opener on both sides. An offset past the end answers
// false.
TEST(Positions, EditingKeyHelpers) {
    const std::pair<char32_t, char32_t> pairs[] = {{U'(', U')'}, {U'«', U'»'}};
    for (const FieldText& t : both_forms("f(«»)")) {
        SCOPED_TRACE(form_name(t));
        EXPECT_FALSE(t.between_pair(0, pairs));
        EXPECT_FALSE(t.between_pair(2, pairs));  // "(" then "«"
        EXPECT_TRUE(t.between_pair(4, pairs));
        EXPECT_FALSE(t.between_pair(8, pairs));  // nothing after
    }
    for (const FieldText& t : both_forms("x\n \t y")) {
        SCOPED_TRACE(form_name(t));
        EXPECT_TRUE(t.only_blanks_before(4));
        // There must be at least one blank between the line start and the offset, so the line
        // start itself answers false.
        EXPECT_FALSE(t.only_blanks_before(2));  // at the line start
        EXPECT_FALSE(t.only_blanks_before(6));
    }
}

TEST(Positions, PlainStringHelpers) {
    // A line feed at the end opens one more, empty line at 5, and an empty text still has one line
    // at 0.
    EXPECT_EQ(text_line_starts("a\nbc\n"), (std::vector<std::uint64_t>{0, 2, 5}));
    EXPECT_EQ(text_line_starts(""), std::vector<std::uint64_t>{0});
    // The "é" covers bytes 4 and 5, so offset 5 is rounded down to 4, which is column 1 of the
    // line that starts at 3.
    EXPECT_EQ(plain_line_cursor("ab\ncé", 5), (PlainLineCursor{1, 1, true}));  // inside é
    EXPECT_EQ(plain_line_cursor("ab\ncd", 99), (PlainLineCursor{1, 2, true}));
    EXPECT_EQ(plain_line_cursor("ab", 1), (PlainLineCursor{0, 1, true}));

    // The width to strip from a line's start: at most one unit of spaces, fewer if the line has
    // fewer, a single byte for a tab, and zero when no blank leads the line.
    EXPECT_EQ(indent_unit_width("    x", "    "), 4u);
    EXPECT_EQ(indent_unit_width("  x", "    "), 2u);
    EXPECT_EQ(indent_unit_width("\tx", "    "), 1u);
    EXPECT_EQ(indent_unit_width("x", "    "), 0u);

    // Goes back to the previous multiple of the width: 6 loses 2, 8 loses 4, and 3 loses all 3
    // because the previous multiple is 0. A tab right before the offset goes alone.
    EXPECT_EQ(soft_tab_back_width("      ", 6, 4), 2u);
    EXPECT_EQ(soft_tab_back_width("        ", 8, 4), 4u);
    EXPECT_EQ(soft_tab_back_width("   ", 3, 4), 3u);
    EXPECT_EQ(soft_tab_back_width("  \t", 3, 4), 1u);
}

// Debian's unicode-data test cases: ÷ marks a boundary, × none, between code points.
TEST(Positions, UnicodeGraphemeBreakTestData) {
    std::ifstream in("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
    // Without the data file the test is skipped, not failed.
    if (!in) GTEST_SKIP() << "unicode-data is not installed";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        // Everything after "#" is a remark in the data; lines that hold nothing else come out
        // empty.
        line = line.substr(0, line.find('#'));
        if (line.empty()) continue;
        std::istringstream tokens(line);
        std::string token;
        std::string text;
        std::vector<std::uint64_t> breaks;
        while (tokens >> token) {
            // The data marks the start and the end of each text too, so breaks runs from 0 to the
            // text's length, just like the two walks below.
            if (token == "÷") {
                breaks.push_back(text.size());
            } else if (token != "×") {
                auto c = static_cast<char32_t>(std::stoul(token, nullptr, 16));
                // Encodes the code point as UTF-8 by hand. For example 0x301 gives 0xC0 | 0xC =
                // 0xCC and then 0x80 | 0x01 = 0x81.
                if (c < 0x80) {
                    text += static_cast<char>(c);
                } else if (c < 0x800) {
                    text += static_cast<char>(0xC0 | (c >> 6));
                    text += static_cast<char>(0x80 | (c & 0x3F));
                } else if (c < 0x10000) {
                    text += static_cast<char>(0xE0 | (c >> 12));
                    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    text += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    text += static_cast<char>(0xF0 | (c >> 18));
                    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    text += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
        }
        ++cases;
        for (const FieldText& t : both_forms(text)) {
            std::vector<std::uint64_t> forwards{0};
            // Ends only if each step moves on: a next_grapheme that returned its own offset before
            // the end would loop here forever.
            while (forwards.back() < t.len())
                forwards.push_back(t.next_grapheme(forwards.back()));
            ASSERT_EQ(forwards, breaks) << form_name(t) << ": " << line;
            std::vector<std::uint64_t> backwards{t.len()};
            while (backwards.back() > 0)
                backwards.push_back(t.prev_grapheme(backwards.back()));
            // The walk back collected the offsets from the end to 0; reversed, they can be
            // compared with the same list.
            std::reverse(backwards.begin(), backwards.end());
            ASSERT_EQ(backwards, breaks) << form_name(t) << ": " << line;
        }
    }
    // Guards against passing without testing: a file that opens but yields few or no cases would
    // satisfy every check in the loop.
    EXPECT_GT(cases, 500);
}

// These queries demand a real boundary. Inside a character and past the end both stop the process
// with the same message, whereas char_before answers none for an offset past the end.
TEST(PositionsDeath, OffsetsInsideACharacterStop) {
    FieldText t("é");
    EXPECT_DEATH(t.char_at(1), "FieldText::char_at: 1 is not a character boundary of 2 bytes");
    EXPECT_DEATH(t.next_grapheme(1),
                 "FieldText::next_grapheme: 1 is not a character boundary of 2 bytes");
    EXPECT_DEATH(t.line_start(3),
                 "FieldText::line_start: 3 is not a character boundary of 2 bytes");
}

}  // namespace
}  // namespace vorla
