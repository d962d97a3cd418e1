/*
 * Checks how a JSON text becomes a Settings value and which texts are refused. Accepted texts go
 * through read(), which compares whole Settings so that a stray change in another field also
 * fails, while refused ones call read_settings() directly and look at its error. Together the
 * cases fix the format: missing keys take defaults, unknown keys are skipped, records may be
 * objects or arrays, and duplicates or wrong types are errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "app/settings/settings_reader.hpp"

namespace tarvolen {
namespace {

// For texts that must be accepted. A refusal is recorded as a failure with the text and the error,
// and defaults are returned so that the rest of the test still runs.
Settings read(const std::string& text) {
    auto settings = read_settings(text);
    EXPECT_TRUE(settings) << text << ": " << (settings ? "" : settings.error().format());
    return settings.value_or(Settings{});
}

TEST(SettingsReader, AbsentKeysTakeTheirDefaultsEachByItself) {
    EXPECT_EQ(read("{}"), Settings{});
    EXPECT_EQ(read(" \t\r\n{}\n\n"), Settings{});

    // One key given inside a record must not reset or require its neighbours, so the expected
    // value starts from the defaults and changes one field.
    Settings space_only;
    space_only.cube.space = 0.2f;
    EXPECT_EQ(read(R"({"cube": {"space": 0.2}})"), space_only);

    Settings some;
    some.trainer.set = "oll";
    some.trainer.recognize = true;
    some.cube.colors.gap = "abc";
    some.cube.logo = false;
    some.birthday_solve_year = 2024;
    EXPECT_EQ(
        read(R"({"birthday_solve_year": 2024, "cube": {"colors": {"gap": "abc"}, "logo": false},
                      "trainer": {"recognize": true, "set": "oll"}})"),
        some);
}

// The skipped values include nested arrays, objects and null, so the reader has to step over a
// whole value to find the next key. Known keys after an unknown one are still read.
TEST(SettingsReader, UnknownKeysAreSkippedAtEveryLevel) {
    Settings expected;
    expected.trainer.cross = "F";
    expected.cube.edge_inner = 0.25f;
    expected.cube.colors.u = "#ffffff";
    EXPECT_EQ(
        read(R"({"theme": {"dark": [1, {"x": null}]}, "trainer": {"cross": "F", "sound": "on"},
                      "cube": {"shine": 3, "edge_inner": 0.25, "colors": {"u": "#ffffff", "x": "#000"}}})"),
        expected);
}

// The order of the values is part of the format: trainer, cube, year at the top, with logo twelfth
// and the colours thirteenth in the cube. A field inserted in the middle would change the meaning
// of existing arrays. The cube numbers after the second equal the defaults, which is why expected
// does not set them.
TEST(SettingsReader, RecordsMayBeArraysOfTheirValuesInKeyOrder) {
    Settings expected;
    expected.trainer.set = "pll";
    expected.trainer.focus_slow = true;
    expected.cube.roundness = 0.5f;
    expected.cube.space = 0.25f;
    expected.cube.logo = false;
    expected.cube.colors.u = "#010203";
    expected.cube.colors.r = "#040506";
    expected.birthday_solve_year = -32768;
    EXPECT_EQ(read(R"([["pll", null, true],
                       [0.5, 0.25, 0, 0, 0.6, 0, 0.6, 0.15, 1, 0.5, 0, false, ["#010203", "#040506"]],
                       -32768])"),
              expected);
    // Short arrays take the defaults for what is missing.
    EXPECT_EQ(read("[]"), Settings{});
    EXPECT_EQ(read("[[], {}, null]"), Settings{});
}

TEST(SettingsReader, NumbersRoundOnceFromTheirTextToSinglePrecision) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        float value;
    };
    // Too large a number becomes infinity and too small a one zero, without an error, even when
    // the exponent itself is too long for an integer. In the tie case the text lies just above 1 +
    // 2^-24; a double drops that last digit, and the exact tie then rounds to the even neighbour,
    // 1.
    for (const Case& c : {
             Case{"1", 1.0f},
             {"0.45", 0.45f},
             {"-3", -3.0f},
             {"2e-1", 0.2f},
             {"0.000000000000000000000000000000000000000000001", 1e-45f},
             // Halfway between 1 and the next float by a hair: read through a double it
             // would round to 1 at the tie.
             {"1.0000000596046447753906251", 1.00000012f},
             {"1e40", inf},
             {"-1E+40", -inf},
             {"123456789012345678901234567890123456789012", inf},
             {"1e-50", 0.0f},
             {"0.00000000000000000000000000000000000000000000000001", 0.0f},
             {"1e99999999999999999999999", inf},
         }) {
        const Settings settings = read(std::string(R"({"cube": {"roundness": )") + c.text + "}}");
        EXPECT_EQ(settings.cube.roundness, c.value) << c.text;
    }
    // The sign bit is checked by itself because -0.0 == 0.0 holds, so a plain comparison would not
    // notice a lost sign.
    EXPECT_TRUE(std::signbit(read(R"({"cube": {"space": -1e-50}})").cube.space));
    EXPECT_TRUE(std::signbit(read(R"({"cube": {"space": -0}})").cube.space));
}

// Both ends of the 16-bit range are accepted; one step below, -32769, is among the refused texts
// further down, as are 2024.0 and 2.024e3, which are whole in value but not written as integers.
TEST(SettingsReader, YearsAreNullOrPlainSixteenBitIntegers) {
    EXPECT_EQ(read(R"({"birthday_solve_year": null})").birthday_solve_year, std::nullopt);
    EXPECT_EQ(read(R"({"birthday_solve_year": -32768})").birthday_solve_year, -32768);
    EXPECT_EQ(read(R"({"birthday_solve_year": 32767})").birthday_solve_year, 32767);
    EXPECT_EQ(read(R"({"birthday_solve_year": -0})").birthday_solve_year, 0);
}

// Duplicates are refused even when the two values are equal or the key is unknown, so skipped keys
// still have to be remembered. Null is refused for flags, numbers and records, although a
// trainer's set may be null. Arrays with more values than the record has fields are refused, while
// shorter ones are accepted above.
TEST(SettingsReader, RefusesWhatBreaksTheRules) {
    for (const char* text : {
             "",
             "   ",
             "\xEF\xBB\xBF{}",  // a byte-order mark is not white space
             "{} x",
             "{}{}",
             "{}\f",
             "null",
             "5",
             "\"settings\"",
             "{,}",
             R"({"cube": {},})",
             R"({"cube": {"space": 0.1, "space": 0.2}})",
             R"({"cube": {"colors": {"u": "#fff", "u": "#fff"}}})",
             R"({"trainer": {}, "trainer": {}})",
             R"({"theme": 1, "theme": 2})",
             R"({"birthday_solve_year": 2024.0})",
             R"({"birthday_solve_year": 2.024e3})",
             R"({"birthday_solve_year": 40000})",
             R"({"birthday_solve_year": -32769})",
             R"({"birthday_solve_year": "2024"})",
             R"({"cube": {"logo": 1}})",
             R"({"cube": {"logo": null}})",
             R"({"cube": {"roundness": "0.5"}})",
             R"({"cube": {"roundness": true}})",
             R"({"cube": {"roundness": null}})",
             R"({"cube": {"roundness": 01}})",
             R"({"cube": {"roundness": .5}})",
             R"({"cube": {"roundness": NaN}})",
             R"({"cube": null})",
             R"({"cube": "round"})",
             R"({"cube": {"colors": null}})",
             R"({"cube": {"colors": {"u": 16777215}}})",
             R"({"trainer": null})",
             R"({"trainer": {"set": 1}})",
             R"({"trainer": {"cross": false}})",
             R"({"trainer": {"focus_slow": null}})",
             R"({"trainer": {"keyboard_cube": "true"}})",
             "[{}, {}, null, 1]",
             R"({"trainer": [null, null, false, false, false, false, false]})",
             R"({"cube": {"colors": ["a", "b", "c", "d", "e", "f", "g", "h", "i"]}})",
             R"({"cube": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, {}, 0]})",
             R"({"trainer": {"set": "caf\u00e"}})",
             "{\"trainer\": {\"set\": \"tab\tinside\"}}",
             "{\"trainer\": {\"set\": \"caf\xE9\"}}",
             R"({"cube": {"space": 0.2})",
         }) {
        EXPECT_FALSE(read_settings(text)) << text;
    }
}

TEST(SettingsReader, ErrorsSayWhereAndNameTheRecord) {
    const auto error = read_settings("{\n  \"cube\": {\n    \"space\": \"wide\"\n  }\n}").error();
    // Lines and columns count from 1. Column 14 is the opening quote of "wide": four spaces, seven
    // characters of "space" with its quotes, a colon and a space come before it.
    EXPECT_EQ(error.line, 3u);
    EXPECT_EQ(error.column, 14u);
    EXPECT_EQ(read_settings(R"({"cube": null})").error().message,
              "invalid type: null, expected struct CubeSettings");
    EXPECT_EQ(read_settings(R"({"cube": {"colors": 1}})").error().message,
              "invalid type: number `1`, expected struct ColorSettings");
    EXPECT_EQ(read_settings("[]1").error().message, "trailing characters");
    // Null is a valid value for set, so the error comes from the second set, and the message names
    // the record that holds it.
    EXPECT_NE(read_settings(R"({"trainer": {"set": null, "set": "x"}})")
                  .error()
                  .message.find("struct TrainerSettings"),
              std::string::npos);
    EXPECT_NE(read_settings("[{}, {}, null, 4]").error().message.find("struct Settings"),
              std::string::npos);
}

TEST(SettingsReader, DeepNestingInSkippedValuesIsRefusedNotRecursedInto) {
    // The brackets are balanced, so the text is well-formed JSON and the depth of 100'000 is the
    // reason to refuse it. A reader that called itself once per bracket could run out of stack,
    // even though the key is unknown and its value is dropped.
    const std::string deep =
        R"({"x": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    EXPECT_FALSE(read_settings(deep));
}

}  // namespace
}  // namespace tarvolen
