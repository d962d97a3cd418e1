/*
 * Fixes the exact text that settings_json makes of a record and checks that read_settings turns it
 * back into an equal one. The first test compares a whole document, so the order of the keys, the
 * indentation and the defaults are all part of what is checked. The second puts one float after
 * another through a single key, and the third takes strings and numbers at their limits there and
 * back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/settings/settings_reader.hpp"
#include "app/settings/settings_writer.hpp"

namespace tarvolen {
namespace {

TEST(SettingsWriter, WritesEveryKeyInOrderPrettyPrinted) {
    Settings settings;
    settings.trainer.set = "pll";
    settings.trainer.cross = "U";
    settings.trainer.keyboard_cube = true;
    settings.cube.roundness = 1.0f;
    // Negative zero equals 0.0 in a comparison, so only the text shows that its sign is kept.
    settings.cube.center_curve = -0.0f;
    settings.birthday_solve_year = 2024;
    // The text ends at the brace without a line break; the store adds that when it writes the
    // file. A new, renamed or moved key has to be entered here too.
    EXPECT_EQ(settings_json(settings),
              "{\n"
              "  \"trainer\": {\n"
              "    \"set\": \"pll\",\n"
              "    \"cross\": \"U\",\n"
              "    \"focus_slow\": false,\n"
              "    \"keyboard_cube\": true,\n"
              "    \"recognize\": false,\n"
              "    \"free_inspection\": false\n"
              "  },\n"
              "  \"cube\": {\n"
              "    \"roundness\": 1.0,\n"
              "    \"space\": 0.0,\n"
              "    \"corner_outer\": 0.0,\n"
              "    \"corner_side\": 0.0,\n"
              "    \"corner_inner\": 0.6,\n"
              "    \"edge_outer\": 0.0,\n"
              "    \"edge_inner\": 0.6,\n"
              "    \"edge_curve\": 0.15,\n"
              "    \"center_size\": 1.0,\n"
              "    \"center_corners\": 0.5,\n"
              "    \"center_curve\": -0.0,\n"
              "    \"logo\": true,\n"
              "    \"colors\": {\n"
              "      \"u\": \"#F2F2F2\",\n"
              "      \"r\": \"#CC1A1F\",\n"
              "      \"f\": \"#009E47\",\n"
              "      \"d\": \"#FFD600\",\n"
              "      \"l\": \"#FF7300\",\n"
              "      \"b\": \"#0052BF\",\n"
              "      \"gap\": \"#121214\",\n"
              "      \"logo\": \"#1A9E8C\"\n"
              "    }\n"
              "  },\n"
              "  \"birthday_solve_year\": 2024\n"
              "}");
    // An absent value keeps its key and is written as null, so the file lists the same keys
    // whatever is set.
    const std::string defaults = settings_json(Settings{});
    EXPECT_NE(defaults.find("\"set\": null,\n    \"cross\": null,"), std::string::npos);
    EXPECT_NE(defaults.find("\"roundness\": 0.45,"), std::string::npos);
    EXPECT_TRUE(defaults.ends_with("\"birthday_solve_year\": null\n}"));
}

TEST(SettingsWriter, NumbersAreShortestWithAPointAndNullWhenNotFinite) {
    struct Case {
        float value;
        const char* text;
    };
    // The fewest digits that give the same float back are written: 0.45f is 0.45, not 0.449999988.
    // Whole numbers get ".0", while the exponent form goes without a point. The smallest denormal
    // is about 1.4e-45, yet "1e-45" already reads back as it.
    for (const Case& c : {
             Case{0.45f, "0.45"},
             {0.2f, "0.2"},
             {-1.0f, "-1.0"},
             {1e30f, "1e+30"},
             {1e-7f, "1e-07"},
             {123456792.0f, "123456792.0"},
             {std::numeric_limits<float>::denorm_min(), "1e-45"},
             {std::numeric_limits<float>::quiet_NaN(), "null"},
             {-std::numeric_limits<float>::infinity(), "null"},
         }) {
        Settings settings;
        settings.cube.space = c.value;
        const std::string json = settings_json(settings);
        // The comma and line break close the match; without them an expected 0.2 would also be
        // found in 0.25.
        EXPECT_NE(json.find(std::string("\"space\": ") + c.text + ",\n"), std::string::npos)
            << c.text << "\n"
            << json;
    }
}

TEST(SettingsWriter, WhatItWritesReadsBackAsTheSameRecord) {
    Settings settings;
    // Holds what JSON has to escape, namely quotes, a backslash, a tab, a line break and a control
    // character, and a two-byte UTF-8 letter, which must come back unchanged.
    settings.trainer.set = "a \"quoted\" \\ set\twith\ncontrols\x01 and caf\xC3\xA9";
    settings.trainer.cross = "";
    settings.trainer.focus_slow = settings.trainer.recognize = settings.trainer.free_inspection =
        true;
    settings.cube.roundness = 0.1f;
    settings.cube.edge_curve = -0.999999f;
    // The largest finite float: digits rounded upward could read back as infinity.
    settings.cube.center_size = 3.4028235e38f;
    settings.cube.logo = false;
    // Not a colour at all, yet it has to survive: writer and reader pass colour strings through as
    // they are, and they are judged only when a look is built from them.
    settings.cube.colors.gap = "  ##abc  ";
    settings.birthday_solve_year = -32768;
    const auto back = read_settings(settings_json(settings));
    ASSERT_TRUE(back) << back.error().format();
    EXPECT_EQ(*back, settings);

    // Bytes that are not UTF-8 cannot reach the file.
    settings.trainer.set = "caf\xE9";
    // The lone byte E9 becomes U+FFFD, the bytes EF BF BD. Written as it was, it would make the
    // next start refuse the whole file.
    const auto replaced = read_settings(settings_json(settings));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->trainer.set, "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarvolen
