/*
 * Feeds short JSON texts to a pull reader and checks the values it hands out and the exact wording
 * and place of its errors. The caller drives the reader: it opens an object or array, asks for the
 * next key or element, and reads or skips the value before asking again. The scalar reads take a
 * phrase for what was expected, which ends up in the error. Once the value is done, finish()
 * checks that nothing but white space follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/json_reader.hpp"

namespace tarvolen {
namespace {

// Reads over one whole value and what follows it; "" when the text is valid JSON.
std::string read_over(std::string_view text) {
    JsonReader reader(text);
    // finish() runs only after a value was read, so the first fault is the one reported.
    auto read = reader.skip_value();
    if (read) read = reader.finish();
    return read ? std::string() : read.error().format();
}

TEST(JsonReader, NamesEachFaultWithItsLineAndColumn) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Lines and columns start at 1, and a text that ends too soon is faulted one past its last
    // character: "tru" gives column 4. A trailing comma is placed at the bracket after it, so
    // {"a":1,} gives 8 and not 7. A bad hex digit is placed at the digit, but a lone surrogate at
    // the backslash that begins its escape.
    for (const Case& c : {
             Case{"", "unexpected end of the text at line 1 column 1"},
             {"  \n ", "unexpected end of the text at line 2 column 2"},
             {"{\"a\":1,}", "trailing comma at line 1 column 8"},
             {"[1, ]", "trailing comma at line 1 column 5"},
             {"[1 2]", "expected `,` or `]` at line 1 column 4"},
             {"{\"a\" 1}", "expected `:` at line 1 column 6"},
             {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
             {"{1:2}", "key must be a string at line 1 column 2"},
             {"[01]", "invalid number: a leading zero at line 1 column 3"},
             {"-", "invalid number at line 1 column 2"},
             {"1.", "invalid number at line 1 column 3"},
             {"1e+", "invalid number at line 1 column 4"},
             {"tru", "unexpected end of the text at line 1 column 4"},
             {"nul1", "expected a value at line 1 column 4"},
             {"'a'", "expected a value at line 1 column 1"},
             {"\"a\tb\"", "control character in a string at line 1 column 3"},
             {"\"\\x\"", "invalid escape at line 1 column 3"},
             {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
             {"\"\\ud800\"", "lone leading surrogate in a hex escape at line 1 column 2"},
             {"\"\\ud800\\u0041\"", "lone leading surrogate in a hex escape at line 1 column 2"},
             {"\"\\udc00\"", "lone trailing surrogate in a hex escape at line 1 column 2"},
             {"\"\xff\"", "invalid UTF-8 in a string at line 1 column 2"},
             {"\"\xed\xa0\x80\"", "invalid UTF-8 in a string at line 1 column 2"},
             {"\"abc", "unexpected end of the text at line 1 column 5"},
             {"{}\n\n  x", "trailing characters at line 3 column 3"},
             {"{} {}", "trailing characters at line 1 column 4"},
             // Columns count characters: é is one.
             {"[\"\xc3\xa9\", x]", "expected a value at line 1 column 7"},
             // A byte-order mark is not white space.
             {"\xef\xbb\xbf{}", "expected a value at line 1 column 1"},
         }) {
        EXPECT_EQ(read_over(c.text), c.error) << c.text;
    }
    // The key "a" appears twice in one object and still passes: skipping does not compare keys, so
    // refusing duplicates is up to the caller.
    for (const char* valid : {"{}", "[]", " [1, -0, 2.5e-3, true, false, null, \"\"]\r\n",
                              "{\"a\":{\"b\":[{}, []]}, \"a\":1}", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\""}) {
        EXPECT_EQ(read_over(valid), "") << valid;
    }
}

TEST(JsonReader, NestsAtMostItsLimit) {
    EXPECT_EQ(read_over(std::string(128, '[') + std::string(128, ']')), "");
    // The limit counts open brackets, so the 129th is refused at its own column.
    EXPECT_EQ(read_over(std::string(129, '[') + std::string(129, ']')),
              "values nest deeper than 128 levels at line 1 column 129");
    // The same error as for 129 brackets shows that reading stops at the limit, instead of going
    // 100,000 levels deep and using up the stack.
    EXPECT_EQ(read_over(std::string(100000, '[')), "values nest deeper than 128 levels at line 1 column 129");
}

TEST(JsonReader, ReadsScalarsOfTheKindAsked) {
    {
        JsonReader reader("\"a\\u00e9\\ud83d\\ude00\\n\\/\xc3\xa9\"");
        EXPECT_EQ(reader.read_string("a string").value(), "a\xc3\xa9\xf0\x9f\x98\x80\n/\xc3\xa9");
    }
    EXPECT_EQ(JsonReader("18446744073709551615").read_u64("u64").value(), UINT64_MAX);
    // A minus sign alone does not rule out an unsigned number: -0 is 0, while -1 is refused below.
    EXPECT_EQ(JsonReader("-0").read_u64("u64").value(), 0u);
    EXPECT_EQ(JsonReader("-9223372036854775808").read_i64("i64").value(), INT64_MIN);
    EXPECT_EQ(JsonReader("1e3").read_double("f32").value(), 1000.0);
    EXPECT_EQ(JsonReader(" false").read_bool("a boolean").value(), false);
    EXPECT_TRUE(JsonReader("null").read_null("null").has_value());

    struct Case {
        const char* text;
        std::string error;
    };
    // A whole number out of range is an invalid value; a fraction, an exponent or another kind of
    // JSON value is an invalid type. So 1e3 is refused as a type although it equals 1000. The
    // column is that of the value's first character, after leading space.
    auto u64_error = [](const char* text) { return JsonReader(text).read_u64("u64").error().format(); };
    for (const Case& c : {
             Case{"18446744073709551616", "invalid value: number `18446744073709551616`, expected u64 at line 1 column 1"},
             {" -1", "invalid value: number `-1`, expected u64 at line 1 column 2"},
             {"1.5", "invalid type: number `1.5`, expected u64 at line 1 column 1"},
             {"1e3", "invalid type: number `1e3`, expected u64 at line 1 column 1"},
             {"\"1\"", "invalid type: string, expected u64 at line 1 column 1"},
             {"true", "invalid type: boolean `true`, expected u64 at line 1 column 1"},
             {"null", "invalid type: null, expected u64 at line 1 column 1"},
             {"[1]", "invalid type: sequence, expected u64 at line 1 column 1"},
             {"{}", "invalid type: map, expected u64 at line 1 column 1"},
         }) {
        EXPECT_EQ(u64_error(c.text), c.error) << c.text;
    }
    // One more than the largest signed 64-bit number, 2^63 - 1.
    EXPECT_EQ(JsonReader("9223372036854775808").read_i64("i64").error().format(),
              "invalid value: number `9223372036854775808`, expected i64 at line 1 column 1");
    // A double ends near 1.8e308, so this is an error rather than infinity.
    EXPECT_EQ(JsonReader("1e400").read_double("f32").error().format(),
              "number out of range at line 1 column 1");
}

TEST(JsonReader, WalksObjectsAndArrays) {
    JsonReader reader("{\"a\\u0062\": [1, 2], \"c\": {}}");
    ASSERT_TRUE(reader.begin_object());
    EXPECT_EQ(reader.next_key().value(), "ab");
    ASSERT_TRUE(reader.begin_array());
    std::vector<std::uint64_t> numbers;
    while (reader.next_element().value()) numbers.push_back(reader.read_u64("u64").value());
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2}));
    // The loop's last next_element() has already taken the closing bracket, so the outer object
    // goes on with its next key.
    EXPECT_EQ(reader.next_key().value(), "c");
    // Column 23 is the closing quote of "c", the end of the key just read, so the error points at
    // the key and not at its value.
    EXPECT_EQ(reader.error_after("duplicate field `c`").format(), "duplicate field `c` at line 1 column 23");
    ASSERT_TRUE(reader.skip_value());
    // An empty optional inside a successful result marks the end of the object; a fault would make
    // value() throw instead.
    EXPECT_EQ(reader.next_key().value(), std::nullopt);
    EXPECT_TRUE(reader.finish());
}

}  // namespace
}  // namespace tarvolen
