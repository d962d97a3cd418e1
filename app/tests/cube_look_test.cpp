/*
 * Checks how the look of the cube, eight colours and eleven shape numbers, is edited and carried
 * to and from the settings record. A look edited directly stores finite numbers as given, while
 * the conversions in both directions clamp them into their ranges. Colours are floats in the look
 * and hex texts in the settings, so that trip rounds to the nearest byte. Loading fails only on a
 * colour text that cannot be read; an odd number is clamped or replaced by its default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/settings/color_scheme.hpp"
#include "app/settings/color_target.hpp"
#include "app/settings/cube_look.hpp"
#include "app/settings/cube_settings.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;

TEST(ColorScheme, StandardSchemeGivesTheDefaultFaceColours) {
    const auto colors = ColorScheme::standard().colors();
    // The order is U, R, F, D, L, B, the same as the first six colour slots of a look.
    const std::array<Rgba, 6> expected{{{0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.1f, 0.12f, 1},
                                        {0, 0.62f, 0.28f, 1}, {1, 0.84f, 0, 1},
                                        {1, 0.45f, 0, 1}, {0, 0.32f, 0.75f, 1}}};
    EXPECT_EQ(colors, expected);
    const CubeLook look;
    for (std::size_t face = 0; face < 6; ++face) EXPECT_EQ(look.colors[face], colors[face]);
    EXPECT_EQ(look.color(ColorTarget::Gap), (Rgba{0.07f, 0.07f, 0.08f, 1}));
    EXPECT_EQ(look.color(ColorTarget::Logo), (Rgba{0.1f, 0.62f, 0.55f, 1}));
}

TEST(ColorTarget, DebugTexts) {
    const char* texts[] = {"Face(U)", "Face(R)", "Face(F)", "Face(D)",
                           "Face(L)", "Face(B)", "Gap",     "Logo"};
    // Slots 0 to 5 are the faces in their index order, 6 is the gap and 7 the logo, so a target
    // can be made from a bare slot number.
    for (std::uint8_t slot = 0; slot < 8; ++slot)
        EXPECT_EQ(ColorTarget{slot}.debug_text(), texts[slot]);
    EXPECT_EQ(ColorTarget::face(Face::L), ColorTarget{4});
}

TEST(CubeLook, ShapeNumbersByPosition) {
    CubeLook look;
    const float defaults[] = {0.45f, 0, 0, 0, 0.6f, 0, 0.6f, 0.15f, 1.0f, 0.5f, 0};
    for (std::size_t i = 0; i < CubeLook::shape_count; ++i) {
        EXPECT_EQ(look.shape(i), defaults[i]) << i;
        EXPECT_EQ(CubeLook::shape_default(i), defaults[i]) << i;
    }
    EXPECT_EQ(CubeLook::shape_range(7).min, -1.0f);
    EXPECT_EQ(CubeLook::shape_range(8).min, 0.5f);

    // Set through a message, a number is stored as given, even outside its range.
    EXPECT_TRUE(look.set_shape(10, -3.0f));
    EXPECT_EQ(look.center_curve, -3.0f);
    EXPECT_TRUE(look.set_shape(0, 0.9f));
    EXPECT_EQ(look.roundness, 0.9f);

    // Numbers that are not finite, and position 11, one past the last, are refused. The copy shows
    // that a refusal leaves every field as it was.
    const CubeLook before = look;
    EXPECT_FALSE(look.set_shape(1, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(look.set_shape(1, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(look.set_shape(11, 0.5f));
    EXPECT_EQ(look, before);
}

TEST(CubeLook, ResetsKeepWhatTheyDoNotReset) {
    CubeLook look;
    // The alpha given here is 0.5 but reads back as 1: a look keeps its colours opaque.
    look.set_color(ColorTarget::Logo, {0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(look.color(ColorTarget::Logo), (Rgba{0.2f, 0.3f, 0.4f, 1}));
    look.set_logo(false);
    look.set_shape(2, 0.7f);
    look.reset_colors();
    EXPECT_EQ(look.colors, CubeLook::default_colors());
    EXPECT_FALSE(look.logo);
    EXPECT_EQ(look.corner_outer, 0.7f);

    look.set_color(ColorTarget::face(Face::U), {1, 0, 1, 1});
    look.reset_shape();
    EXPECT_EQ(look.color(ColorTarget::face(Face::U)), (Rgba{1, 0, 1, 1}));
    EXPECT_EQ(look.corner_outer, 0.0f);
    EXPECT_FALSE(look.logo);
    // Neither reset touches the logo switch, so it has to be turned on by hand before the look can
    // equal a fresh one.
    look.set_logo(true);
    look.reset_colors();
    EXPECT_EQ(look, CubeLook{});
}

TEST(CubeLook, EqualityIsExactAndANaNAlwaysDiffers) {
    CubeLook a, b;
    EXPECT_EQ(a, b);
    // A step of 0.001 is less than one byte step, about 0.004, so equality does not round colours
    // to their texts.
    b.colors[6].b += 0.001f;
    EXPECT_NE(a, b);
    a.space = b.space = std::nanf("");
    // With the colours equal again, the NaN in both looks is the only thing left that can make
    // them differ, as a NaN is unequal even to itself.
    b.colors = a.colors;
    EXPECT_NE(a, b);
}

TEST(ColorHex, DefaultLookGivesTheDefaultTexts) {
    const ColorSettings texts = ColorSettings::from_look(CubeLook::default_colors());
    EXPECT_EQ(texts, ColorSettings{});
    EXPECT_EQ(texts.u, "#F2F2F2");
    // Channels round to the nearest byte: 0.12 x 255 is 30.6, which becomes 31 or 1F, where
    // cutting off would give 1E.
    EXPECT_EQ(texts.r, "#CC1A1F");
    EXPECT_EQ(texts.f, "#009E47");
    EXPECT_EQ(texts.d, "#FFD600");
    EXPECT_EQ(texts.l, "#FF7300");
    EXPECT_EQ(texts.b, "#0052BF");
    EXPECT_EQ(texts.gap, "#121214");
    EXPECT_EQ(texts.logo, "#1A9E8C");
    // 0.2 gives 51 or 33 in hex, 1.5 is held to FF and -1 to 00. The alpha is not written at all.
    EXPECT_EQ(color_hex({0.2f, 1.5f, -1, 0.1f}), "#33FF00");
}

TEST(CubeLookFromSettings, ClampsNumbersIntoTheirRanges) {
    CubeSettings settings;
    settings.roundness = 2;
    settings.center_size = 0.1f;
    settings.edge_curve = -3;
    // An infinity still has an order, so it clamps to the end of the range on its side. A NaN has
    // none, so the number falls back to its default instead.
    settings.center_curve = std::numeric_limits<float>::infinity();
    settings.space = -std::numeric_limits<float>::infinity();
    settings.corner_side = std::nanf("");
    settings.corner_outer = 0.3f;
    settings.logo = false;
    const auto look = CubeLook::from_settings(settings);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->roundness, 1.0f);
    EXPECT_EQ(look->center_size, 0.5f);
    EXPECT_EQ(look->edge_curve, -1.0f);
    EXPECT_EQ(look->center_curve, 1.0f);
    EXPECT_EQ(look->space, 0.0f);
    EXPECT_EQ(look->corner_side, CubeLook::shape_default(3));
    EXPECT_EQ(look->corner_outer, 0.3f);
    EXPECT_FALSE(look->logo);
    // The default texts give the default colours to the nearest byte.
    EXPECT_EQ(ColorSettings::from_look(look->colors), ColorSettings{});
    for (std::size_t slot = 0; slot < CubeLook::color_count; ++slot) {
        // The colours come from texts, so they may be off by half a byte step: 0.95 is stored as
        // F2, which reads back as 242 / 255, about 0.949.
        EXPECT_NEAR(look->colors[slot].r, CubeLook::default_colors()[slot].r, 0.5f / 255) << slot;
        EXPECT_EQ(look->colors[slot].a, 1.0f);
    }

    // Back to a record: the clamped numbers, so a roundness of 2 is next written as 1.
    const CubeSettings back = CubeSettings::from_look(*look);
    EXPECT_EQ(back.roundness, 1.0f);
    EXPECT_EQ(back.center_size, 0.5f);
    EXPECT_FALSE(back.logo);
    EXPECT_EQ(back.colors, ColorSettings{});
    CubeLook wild;
    wild.roundness = 7;  // a look message stores it as given
    EXPECT_EQ(CubeSettings::from_look(wild).roundness, 1.0f);
    EXPECT_EQ(CubeSettings::from_look(CubeLook{}), CubeSettings{});
}

TEST(CubeLookFromSettings, ReadsColourTextsLenientlyAtAlphaOne) {
    const Rgba orange{1, 0x73 / 255.0f, 0, 1};
    // The hash may be missing or doubled, spaces around the text are skipped and a fourth pair of
    // digits is dropped. Three digits are each doubled, so F70 means FF7700 and its green is 0x77,
    // not 0x73.
    for (const char* text : {"#ff7300", "ff7300", "##FF7300", " #FF7300 ", "#FF7300AA", "#F70"}) {
        CubeSettings settings;
        settings.colors.l = text;
        settings.colors.logo = text;
        const auto look = CubeLook::from_settings(settings);
        ASSERT_TRUE(look) << text;
        const Rgba expected =
            std::string_view(text) == "#F70" ? Rgba{1, 0x77 / 255.0f, 0, 1} : orange;
        EXPECT_EQ(look->color(ColorTarget::face(Face::L)), expected) << text;
        EXPECT_EQ(look->color(ColorTarget::Logo), expected) << text;
    }
}

TEST(CubeLookFromSettings, TheFirstBadColourTextIsNamedQuoted) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The last text is built with its length, 15, because it holds a NUL that would otherwise end
    // it after the f. The message escapes quotes, backslashes and control characters, so it stays
    // on one line.
    for (const Case& c : {
             Case{"#FF730", R"("#FF730" is not a color like #12AB34)"},
             {"#GG7300", R"("#GG7300" is not a color like #12AB34)"},
             {"", R"("" is not a color like #12AB34)"},
             {std::string("a\"b\\c\td\re\nf\0g\x7fh", 15),
              R"("a\"b\\c\td\re\nf\0g\u{7f}h" is not a color like #12AB34)"},
         }) {
        CubeSettings settings;
        // D is slot 3 and the gap slot 6, so both texts are bad but only the one for D is
        // reported.
        settings.colors.d = c.text;
        settings.colors.gap = "bad gap";  // later in slot order
        const auto look = CubeLook::from_settings(settings);
        ASSERT_FALSE(look) << c.text;
        EXPECT_EQ(look.error(), c.message);
    }
}

TEST(CubeSettings, NumbersAreEqualByValueOrByBits) {
    CubeSettings a, b;
    // The two zeros differ in bits but are equal by value. The NaNs below are the other way round:
    // unequal by value but equal while their bits match, so flipping the sign of one tells them
    // apart.
    a.space = 0.0f;
    b.space = -0.0f;
    EXPECT_EQ(a, b);
    a.space = b.space = std::nanf("");
    EXPECT_EQ(a, b);
    b.space = -std::nanf("");
    EXPECT_NE(a, b);
    b = a;
    // Colour texts are compared as written: this is the default white in lower case, the same
    // colour but a different record.
    b.colors.u = "#f2f2f2";
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tarvolen
