/*
 * Checks reading colours from hex text and writing them back. Reading is lenient about blanks,
 * case and leading number signs but strict about the digits, and writing rounds and clamps each
 * channel to a byte. The last test joins the two, so that text written by one is read unchanged by
 * the other.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "vorla-ui/color/color.hpp"

namespace vorla {
namespace {

Rgba bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(ColorFromHex, ReadsThreeSixAndEightDigitsLeniently) {
    struct Case {
        const char* text;
        std::optional<Rgba> color;
    };
    const Rgba sample = bytes(18, 171, 52);
    // Blanks around the text and any run of leading number signs are dropped before the digits are
    // counted, so a sign or blank further in makes the text invalid. Three digits are doubled: F70
    // is FF, 77, 00.
    for (const Case& c : {
             Case{"#12AB34", sample},
             {"12ab34", sample},
             {" ##12ab34 ", sample},
             {"\t#12Ab34\n", sample},
             {"\u00a0#12AB34\u3000", sample},  // Unicode blanks count as blanks
             {"#fff", Rgba{1, 1, 1, 1}},
             {"#F70", bytes(0xFF, 0x77, 0x00)},
             {"#12AB3480", bytes(18, 171, 52, 128)},
             {"#000000", Rgba{0, 0, 0, 1}},
             {"#12AB", std::nullopt},  // four digits
             {"#12AB3", std::nullopt},
             {"#12AB348", std::nullopt},
             {"#12AB34800", std::nullopt},
             {"#12AG34", std::nullopt},
             {"#12 B34", std::nullopt},
             {"1234\u00e9", std::nullopt},  // six bytes, not all ASCII
             {"#-12345", std::nullopt},
             {"", std::nullopt},
             {"###", std::nullopt},
             {"#12#AB34", std::nullopt},
         }) {
        EXPECT_EQ(Color::from_hex(c.text), c.color) << '"' << c.text << '"';
    }
}

TEST(ColorToHex, WritesUpperCasePairsRoundedAndClamped) {
    struct Case {
        Rgba color;
        const char* full;
        const char* shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The shown text leaves out the alpha pair when it is FF. Infinities clamp to 00 or FF, and
    // NaN, which no clamp by comparison can order, is written as 00.
    for (const Case& c : {
             Case{{1, 0, 0.5f, 1}, "#FF0080FF", "#FF0080"},
             {{1, 0, 0.5f, 0.5f}, "#FF008080", "#FF008080"},
             {{-0.2f, 1.7f, -inf, inf}, "#00FF00FF", "#00FF00"},
             {{nan, nan, nan, nan}, "#00000000", "#00000000"},
             {{0.1f, 0.95f, 0.12f, 0.0f}, "#1AF21F00", "#1AF21F00"},  // 25.5 rounds up to 26
             {{0.25f, 0.75f, 0.002f, 1}, "#40BF01FF", "#40BF01"},
         }) {
        EXPECT_EQ(Color::to_hex(c.color), c.full);
        EXPECT_EQ(Color::hex_text(c.color), c.shown);
    }
}

TEST(ColorToHex, EveryByteReadsBackAsItself) {
    for (int byte = 0; byte < 256; ++byte) {
        // Red and blue count up while green and alpha count down, so every channel passes through
        // all 256 bytes and a swap of neighbouring channels would show.
        const std::string text = Color::to_hex(bytes(byte, 255 - byte, byte, 255 - byte));
        const auto read = Color::from_hex(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(Color::to_hex(*read), text);
    }
}

}  // namespace
}  // namespace vorla
