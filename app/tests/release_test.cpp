// The release note's strict reading, version texts and their order, and the quoted form of
// texts in messages.
#include <gtest/gtest.h>

#include "app/quoted_text.hpp"
#include "app/update/release.hpp"
#include "app/update/update_check.hpp"
#include "app/update/version.hpp"

namespace tarvolen {
namespace {

// Sixty-four characters, the length of a SHA-256 written in hex. The reader does not insist on it:
// other cases in this file read an empty sha256.
const std::string digest(64, 'a');
const Release release{"0.2.0", "tarvolen-setup", digest, 100};

// A text that is read gives the word "read" here, so a case that should fail but does not shows up
// as a plain mismatch with its expected message.
std::string read_error(std::string_view text) {
    auto read = read_release(text);
    return read ? std::string("read") : read.error().format();
}

TEST(ReadRelease, TakesTheFourKeysInAnyOrderOrTheArrayForm) {
    const std::string sha = "\"" + digest + "\"";
    for (const std::string& text : {
             "{\"version\":\"0.2.0\",\"file\":\"tarvolen-setup\",\"sha256\":" + sha + ",\"size\":100}",
             "{\"size\":100,\"sha256\":" + sha + ",\"file\":\"tarvolen-setup\",\"version\":\"0.2.0\"}\n",
             "{\"notes\":{\"version\":1,\"x\":[[]]},\"version\":\"0.2.0\",\"extra\":[1,{\"size\":2}],"
             "\"file\":\"tarvolen\\u002dsetup\",\"sha256\":" + sha + ",\"size\":100,\"size \":null}",
             " [\"0.2.0\", \"tarvolen-setup\", " + sha + ", 100]\r\n\t",
         }) {
        auto read = read_release(text);
        ASSERT_TRUE(read) << text << ": " << read.error().format();
        EXPECT_EQ(*read, release) << text;
    }
    // Both ends of the size's range, 0 and 2^64 - 1, are read without loss. The one-letter file
    // and the empty sha256 pass as well, since this step checks the shape and types and not
    // whether the contents make sense.
    EXPECT_EQ(read_release("{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":0}")->size, 0u);
    EXPECT_EQ(read_release("[\"1\",\"f\",\"\",18446744073709551615]")->size, UINT64_MAX);
}

// Columns count from 1 within their line. A duplicate is reported at the closing quote of the
// second key, column 16 in the first case, and a missing field at the closing brace, since only
// there is it certain that the key does not follow.
TEST(ReadRelease, RefusesEveryOtherShape) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The enclosing object is a level too. With 127 arrays in it the depth is exactly 128, and
    // reading goes on to the missing field at the last brace, column 5 + 254 + 1 = 260. With 128
    // arrays the last opening bracket, column 5 + 128 = 133, is one level too many.
    const std::string nested = std::string(127, '[') + std::string(127, ']');
    const std::string too_deep = std::string(128, '[') + std::string(128, ']');
    for (const Case& c : {
             Case{"{\"size\":1,\"size\":1}", "duplicate field `size` at line 1 column 16"},
             {"{\"version\":\"1\",\n\"file\":\"f\",\"sha256\":\"\"}", "missing field `size` at line 2 column 23"},
             {"{\"version\":\"1\",\"sha256\":\"\"}", "missing field `file` at line 1 column 27"},
             {"[\"1\",\"f\",\"\"]", "invalid length 3, expected struct Release with 4 elements at line 1 column 12"},
             {"[]", "invalid length 0, expected struct Release with 4 elements at line 1 column 2"},
             {"[\"1\",\"f\",\"\",1,2]", "trailing characters at line 1 column 14"},
             {"{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":1.5}",
              "invalid type: number `1.5`, expected u64 at line 1 column 46"},
             {"{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":1e3}",
              "invalid type: number `1e3`, expected u64 at line 1 column 46"},
             {"{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":-1}",
              "invalid value: number `-1`, expected u64 at line 1 column 46"},
             {"{\"version\":2}", "invalid type: number `2`, expected a string at line 1 column 12"},
             {"[\"1\",\"f\",null,1]", "invalid type: null, expected a string at line 1 column 10"},
             {"\"1.0\"", "invalid type: string, expected struct Release at line 1 column 1"},
             {"null", "invalid type: null, expected struct Release at line 1 column 1"},
             {"", "unexpected end of the text at line 1 column 1"},
             {"{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":1} {}", "trailing characters at line 1 column 49"},
             {"{\"version\":\"1\",\"file\":\"f\",\"sha256\":\"\",\"size\":1}x", "trailing characters at line 1 column 48"},
             {"{\"x\":" + too_deep + "}", "values nest deeper than 128 levels at line 1 column 133"},
             {"{\"x\":" + nested + "}", "missing field `version` at line 1 column 260"},
         }) {
        EXPECT_EQ(read_error(c.text), c.error) << c.text;
    }
}

TEST(Version, ReadsDottedDecimalParts) {
    struct Case {
        const char* text;
        Version parts;
    };
    // Parts are compared as numbers, so a leading zero or a single plus sign leaves no trace, and
    // a part may be as large as 2^64 - 1.
    for (const Case& c : {Case{"1.2.3", {1, 2, 3}}, {"10.0", {10, 0}}, {"7", {7}}, {"1.+2.3", {1, 2, 3}},
                          {"01.2", {1, 2}}, {"+0", {0}}, {"18446744073709551615", {UINT64_MAX}}}) {
        EXPECT_EQ(parse_version(c.text).value(), c.parts) << c.text;
    }
    // Empty parts, spaces, suffixes and a second sign are refused, and so is 2^64, one above the
    // largest part, rather than wrapping to 0.
    for (const char* text : {"1.2.3-beta", "1..2", "1.2.", ".1", "", "v1.2", "1. 2", " 1", "++1", "+",
                             "1.-2", "18446744073709551616", "1.2e3"}) {
        EXPECT_EQ(parse_version(text).error(), quoted_text(text) + " is not a version like 1.2.3") << text;
    }
    // Spelled out in full, because the loop builds its expected text with quoted_text and would
    // follow a change in the quoting.
    EXPECT_EQ(parse_version("1.2.3-beta").error(), "\"1.2.3-beta\" is not a version like 1.2.3");
}

TEST(Version, NewerByTheFirstDifferingPartThenByLength) {
    struct Case {
        const char* release;
        const char* current;
        bool newer;
    };
    // 1.10 is newer than 1.9 because 10 > 9 as numbers, where a comparison of texts would say the
    // opposite. When the shared parts are equal the longer version wins, even if the extra part is
    // 0: 1.2.0 is newer than 1.2.
    for (const Case& c : {Case{"1.10", "1.9", true}, {"1.9", "1.10", false}, {"1.2.0", "1.2", true},
                          {"1.2", "1.2.0", false}, {"01.2", "1.2", false}, {"1.2", "01.2", false},
                          {"0.1.0.0", "0.1.0", true}, {"0.0.9", "0.1.0", false}, {"0.1.0", "0.1.0", false},
                          {"2", "1.99.99", true}}) {
        EXPECT_EQ(version_is_newer(*parse_version(c.release), *parse_version(c.current)), c.newer)
            << c.release << " against " << c.current;
    }
}

TEST(QuotedText, EscapesWhatDoesNotPrint) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    // The control characters need the explicit length 4, or the string would end before its NUL. A
    // printable é stays as its two bytes, the zero-width space is escaped by its code point, and
    // the byte ff, which is not UTF-8, becomes the replacement character fffd.
    for (const Case& c : {Case{"plain", "\"plain\""}, {"a\"b\\c", "\"a\\\"b\\\\c\""},
                          {std::string("\t\r\n\0", 4), "\"\\t\\r\\n\\0\""}, {"\xc3\xa9", "\"\xc3\xa9\""},
                          {"\x01\x7f", "\"\\u{1}\\u{7f}\""}, {"a\xff", "\"a\\u{fffd}\""},
                          {"\xe2\x80\x8b", "\"\\u{200b}\""}, {"", "\"\""}}) {
        EXPECT_EQ(quoted_text(c.text), c.quoted);
    }
}

TEST(ReleaseFileName, TakesOnlyPlainAsciiNames) {
    for (const char* name : {"tarvolen-0.2.0_setup.exe", "a", "A.b-c_9", "x."}) {
        EXPECT_TRUE(check_release_file_name(name)) << name;
    }
    // A leading dot is refused while the trailing one of "x." above is taken, which rules out
    // "..", and separators of either kind keep a name from reaching into another directory.
    for (const char* name : {"", ".x", "..", "a/b", "a\\b", "a b", "a:b", "\xc3\xa9", "../x", "a\nb"}) {
        EXPECT_EQ(check_release_file_name(name).error(), "the release names an odd file: " + quoted_text(name))
            << name;
    }
    EXPECT_EQ(check_release_file_name("a\\b").error(), "the release names an odd file: \"a\\\\b\"");
}

}  // namespace
}  // namespace tarvolen
