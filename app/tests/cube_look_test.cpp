#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/settings/color_scheme.hpp"
#include "app/settings/color_target.hpp"
#include "app/settings/cube_look.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;

TEST(ColorScheme, StandardSchemeGivesTheDefaultFaceColours) {
    const auto colors = ColorScheme::standard().colors();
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

    const CubeLook before = look;
    EXPECT_FALSE(look.set_shape(1, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(look.set_shape(1, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(look.set_shape(11, 0.5f));
    EXPECT_EQ(look, before);
}

TEST(CubeLook, ResetsKeepWhatTheyDoNotReset) {
    CubeLook look;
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
    look.set_logo(true);
    look.reset_colors();
    EXPECT_EQ(look, CubeLook{});
}

TEST(CubeLook, EqualityIsExactAndANaNAlwaysDiffers) {
    CubeLook a, b;
    EXPECT_EQ(a, b);
    b.colors[6].b += 0.001f;
    EXPECT_NE(a, b);
    a.space = b.space = std::nanf("");
    b.colors = a.colors;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tarvolen
