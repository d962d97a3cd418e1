/*
 * Checks how a whole theme is derived from a few seed colours and how colours are moved until they
 * can be read. The contrast ratio is the measure under all of it: ensure_contrast moves one colour
 * until it reaches a given ratio, and the status, terminal, chart and syntax colours are held to
 * such minimums. The built-in dark theme serves as the reference, as a seed taken from it must
 * give nearly the same theme back. Exact comparison is kept for colours that are passed through,
 * and a tolerance is used for those that are mixed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "vorla-ui/derived_theme.hpp"

namespace vorla {
namespace {

constexpr Rgba white{1, 1, 1, 1};
constexpr Rgba black{0, 0, 0, 1};

// Takes just background, text and accent from the built-in dark theme. The status colours stay
// unset, so a derived theme has to fill them in itself.
ThemeSeed builtin_dark_seed() {
    const Palette p = Palette::system(true, false).palette;
    return ThemeSeed{.background = p.background, .foreground = p.text, .accent = p.accent};
}

// Compares channel by channel, as mixed colours differ in the last digits and a failure should
// show which channel is off.
void expect_near_rgba(Rgba got, Rgba want, float tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

TEST(ContrastRatio, FollowsWcagAndLaysTranslucentColours) {
    // White has luminance 1 and black 0, and the formula adds 0.05 to each: 1.05 / 0.05 = 21, the
    // largest ratio there is. The order of the two colours must not matter.
    EXPECT_NEAR(contrast_ratio(white, black), 21.0f, 1e-4f);
    EXPECT_NEAR(contrast_ratio(black, white), 21.0f, 1e-4f);
    EXPECT_FLOAT_EQ(contrast_ratio({0.3f, 0.6f, 0.2f, 1}, {0.3f, 0.6f, 0.2f, 1}), 1.0f);
    // A fully transparent colour is the background itself.
    EXPECT_FLOAT_EQ(contrast_ratio({1, 1, 1, 0}, black), 1.0f);
    // Half-white over black lays to 0.5 grey.
    EXPECT_FLOAT_EQ(contrast_ratio({1, 1, 1, 0.5f}, black),
                    contrast_ratio({0.5f, 0.5f, 0.5f, 1}, black));
    // Nothing laid over a transparent background: black, not a division by zero.
    EXPECT_FLOAT_EQ(contrast_ratio({1, 1, 1, 0}, {1, 1, 1, 0}), 21.0f);
}

TEST(EnsureContrast, KeepsMovesOrGivesTheExtreme) {
    const std::array<Rgba, 1> dark_surface{Rgba{0.1f, 0.1f, 0.1f, 1}};
    const Rgba enough{0.9f, 0.5f, 0.5f, 1};
    ASSERT_GE(contrast_ratio(enough, dark_surface[0]), 3.0f);
    // A colour that already reaches the ratio comes back exactly as it was, so a designer's choice
    // is not altered without need.
    EXPECT_EQ(ensure_contrast(enough, dark_surface, 3.0f, white), enough);

    const Rgba dim{0.3f, 0.05f, 0.05f, 0.8f};
    const Rgba moved = ensure_contrast(dim, dark_surface, 3.0f, white);
    EXPECT_EQ(moved.a, 0.8f);
    EXPECT_GE(contrast_ratio(moved, dark_surface[0]), 3.0f);
    // The move stops as soon as 3 is reached and goes no further, which keeps the colour close to
    // the one asked for. Its alpha of 0.8 is not touched, though it counts in the ratio.
    EXPECT_NEAR(contrast_ratio(moved, dark_surface[0]), 3.0f, 2e-4f);
    EXPECT_GT(moved.r, dim.r);

    // Against a mid grey even white cannot reach 21, nor black toward black.
    const std::array<Rgba, 1> grey{Rgba{0.5f, 0.5f, 0.5f, 1}};
    // When the ratio cannot be reached the result is the extreme itself, white or black, still
    // with the colour's own alpha.
    EXPECT_EQ(ensure_contrast(dim, grey, 21.0f, white), (Rgba{1, 1, 1, 0.8f}));
    EXPECT_EQ(ensure_contrast(dim, grey, 21.0f, black), (Rgba{0, 0, 0, 0.8f}));
    // Only all four channels at 1 mean white.
    EXPECT_EQ(ensure_contrast(dim, grey, 21.0f, Rgba{1, 1, 1, 0.5f}), (Rgba{0, 0, 0, 0.8f}));

    // Every background of the list must be reached.
    const std::array<Rgba, 2> two{Rgba{1, 1, 1, 1}, Rgba{0.8f, 0.8f, 0.8f, 1}};
    const Rgba darkened = ensure_contrast({0.7f, 0.7f, 0.7f, 1}, two, 4.5f, black);
    EXPECT_GE(contrast_ratio(darkened, two[0]), 4.5f);
    EXPECT_GE(contrast_ratio(darkened, two[1]), 4.5f);
    // For a dark colour the darker background, 0.8, is the harder one, so it decides where the
    // move stops. The white one is then passed with room to spare.
    EXPECT_LT(contrast_ratio(darkened, two[1]), 4.51f);
}

TEST(FromAccent, ModeFollowsPlainLuminance) {
    // Background and foreground are equally bright here, and such a tie counts as light. The
    // scrollbar and selection alphas below tell the two variants apart: 0.35 and 0.25 for light,
    // 0.4 and 0.38 for dark.
    ThemeSeed equal{.background = {0.5f, 0.5f, 0.5f, 1},
                    .foreground = {0.5f, 0.5f, 0.5f, 1},
                    .accent = {0.2f, 0.4f, 0.8f, 1}};
    const Theme light = Theme::from_accent(equal);
    // The light variant's surface is the background mixed fully toward white.
    EXPECT_EQ(light.palette.surface, white);
    EXPECT_EQ(light.palette.scrollbar.a, 0.35f);
    EXPECT_EQ(light.palette.text_selection.a, 0.25f);

    const Theme dark = Theme::from_accent(builtin_dark_seed());
    EXPECT_EQ(dark.palette.scrollbar.a, 0.4f);
    EXPECT_EQ(dark.palette.text_selection.a, 0.38f);
}

TEST(FromAccent, BuiltInDarkSeedGivesBackTheBuiltInTheme) {
    const Theme builtin = Palette::system(true, false);
    const Theme derived = Theme::from_accent(builtin_dark_seed());
    const Palette& p = derived.palette;
    EXPECT_EQ(p.accent, (Rgba{0.302f, 0.553f, 0.949f, 1}));
    EXPECT_EQ(p.control_accent, p.accent);
    // The hover colour is computed from the accent, so it is compared with a small tolerance,
    // while the accent itself must come through unchanged.
    expect_near_rgba(p.accent_hover, {0.447f, 0.659f, 1, 1}, 0.004f, "accent_hover");
    EXPECT_FLOAT_EQ(p.focus_outline.a, 0.9f);
    EXPECT_EQ(p.text_selection, (Rgba{0.302f, 0.553f, 0.949f, 0.38f}));
    EXPECT_EQ(p.background, builtin.palette.background);
    EXPECT_EQ(p.text, builtin.palette.text);
    EXPECT_EQ(p.caret, builtin.palette.text);
    EXPECT_EQ(p.divider, p.border);

    const PaletteColor mixed[] = {
        PaletteColor::surface,    PaletteColor::surface_alt, PaletteColor::field,
        PaletteColor::popover,    PaletteColor::bar,         PaletteColor::text_muted,
        PaletteColor::text_faint, PaletteColor::border,      PaletteColor::border_strong,
        PaletteColor::control,    PaletteColor::track,       PaletteColor::thumb,
        PaletteColor::scrollbar,  PaletteColor::selected,
    };
    // These roles are mixed from background and text, so they may differ from the built-in values
    // by up to 0.015 in a channel. The role's number goes into the message to tell which one
    // failed.
    for (PaletteColor role : mixed)
        expect_near_rgba(p[role], builtin.palette[role], 0.015f,
                         std::to_string(static_cast<int>(role)).c_str());

    // Roles the seed does not reach keep the variant's values.
    const PaletteColor kept[] = {PaletteColor::scrim,         PaletteColor::shadow,
                                 PaletteColor::hover_overlay, PaletteColor::pressed_overlay,
                                 PaletteColor::stripe,        PaletteColor::selection_secondary,
                                 PaletteColor::highlight};
    for (PaletteColor role : kept)
        EXPECT_EQ(p[role], builtin.palette[role]);
    // The seed holds colours only, so sizes and fonts are those of the variant.
    EXPECT_EQ(derived.metrics, builtin.metrics);
    EXPECT_EQ(derived.typography, builtin.typography);
}

TEST(FromAccent, StatusColoursReachThreeAgainstSurface) {
    ThemeSeed seed = builtin_dark_seed();
    // Too dark for the dark surface and partly transparent, so it has to be lightened, and its
    // alpha must survive that.
    seed.danger = Rgba{0.3f, 0.05f, 0.05f, 0.7f};
    seed.warning = Rgba{0.95f, 0.8f, 0.3f, 1};  // already far above 3
    const Theme theme = Theme::from_accent(seed);
    const Rgba surface = theme.palette.surface;

    EXPECT_EQ(theme.palette.warning, *seed.warning);
    EXPECT_EQ(theme.palette.danger.a, 0.7f);
    EXPECT_GT(theme.palette.danger.r, 0.3f);
    EXPECT_GE(contrast_ratio(theme.palette.danger, surface), 3.0f);
    EXPECT_NEAR(contrast_ratio(theme.palette.danger, surface), 3.0f, 2e-4f);
    // Absent ones start from the variant's colour.
    EXPECT_EQ(theme.palette.success, Palette::system(true, false).palette.success);

    // In a light theme a near-white status colour is darkened against the white surface.
    ThemeSeed light{.background = {0.93f, 0.93f, 0.95f, 1},
                    .foreground = {0.1f, 0.1f, 0.12f, 1},
                    .accent = {0.14f, 0.4f, 0.85f, 1}};
    light.info = Rgba{0.95f, 0.95f, 1, 1};
    const Rgba info = Theme::from_accent(light).palette.info;
    EXPECT_LT(info.r, 0.95f);
    // White is the surface of the light variant. The ratio lands on 3 and not above, so the tint
    // is darkened no more than needed.
    EXPECT_NEAR(contrast_ratio(info, white), 3.0f, 2e-4f);
}

TEST(FromAccent, StatusThatCannotReachBecomesTheExtreme) {
    // A dark theme whose surface is so light that even white falls short of 3 against it.
    ThemeSeed seed{.background = {0.65f, 0.65f, 0.65f, 1},
                   .foreground = {0.8f, 0.8f, 0.8f, 1},
                   .accent = {0.2f, 0.4f, 0.8f, 1}};
    // The foreground is brighter than the background, so the theme counts as dark and colours move
    // toward white. The assertion below makes sure that white really falls short, without which
    // the last check would prove nothing.
    seed.danger = Rgba{0.6f, 0.3f, 0.3f, 0.5f};
    const Theme theme = Theme::from_accent(seed);
    ASSERT_LT(contrast_ratio(white, theme.palette.surface), 3.0f);
    EXPECT_EQ(theme.palette.danger, (Rgba{1, 1, 1, 0.5f}));
}

TEST(FromAccent, TextOnFillsPicksTheBetterOfCandidateAndWhite) {
    struct Case {
        Rgba accent;
        bool seed_background;
    };
    // White reads better on the dark blue, while the dark seed background reads better on the
    // light teal. The check mark follows the same choice as text on the accent.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.5f, 1}, false},
        {{0.176f, 0.784f, 0.706f, 1}, true},
    };
    for (const Case& c : cases) {
        ThemeSeed seed = builtin_dark_seed();
        seed.accent = c.accent;
        const Palette p = Theme::from_accent(seed).palette;
        const Rgba want = c.seed_background ? seed.background : white;
        EXPECT_EQ(p.text_on_accent, want);
        EXPECT_EQ(p.check, want);
    }
    // Dark built-in danger is light: the seed background reads better on it.
    EXPECT_EQ(Theme::from_accent(builtin_dark_seed()).palette.text_on_danger,
              builtin_dark_seed().background);
}

TEST(ApplyAccent, HsvScalingAndBlackAccent) {
    Theme dark = Palette::system(true, false);
    // Black has no hue and no saturation, and its largest channel is 0, so the conversion must not
    // divide by it. Scaling the brightness of 0 leaves black.
    dark.apply_accent({0, 0, 0, 1});
    EXPECT_EQ(dark.palette.accent_hover, (Rgba{0, 0, 0, 1}));

    // Pure red keeps its hue: the light variant darkens it to 0.883 and saturation stays 1.
    Theme light = Palette::system(false, false);
    light.apply_accent({1, 0, 0, 0.5f});
    expect_near_rgba(light.palette.accent_hover, {0.883f, 0, 0, 0.5f}, 1e-6f, "red hover");
    // The outline takes 0.85 of the accent's alpha: 0.5 * 0.85 = 0.425.
    expect_near_rgba(light.palette.focus_outline, {1, 0, 0, 0.425f}, 1e-6f, "red outline");
    // Selected lays the accent over the opaque white surface at 0.5 * 0.16.
    expect_near_rgba(light.palette.selected, {1, 0.92f, 0.92f, 1}, 1e-6f, "red selected");

    // A hue in the magenta sector (red largest, blue above green) wraps to stay in 0..1.
    dark.apply_accent({0.8f, 0.2f, 0.6f, 1});
    const Rgba hover = dark.palette.accent_hover;
    // The dark variant brightens instead, 0.8 * 1.054 = 0.843, with a cap at 1. The accent set
    // before was black, so this also shows that the new accent is not computed from the old one.
    EXPECT_NEAR(hover.r, std::min(0.8f * 1.054f, 1.0f), 1e-6f);
    EXPECT_GT(hover.b, hover.g);
    EXPECT_LT(hover.b, hover.r);
}

TEST(EnsureSeriesContrast, SkipsTheTerminalColoursItMustKeep) {
    Theme theme = Palette::system(true, false);
    // All colours are set to nearly the background's, so each one that is not kept has to be
    // moved.
    theme.terminal.fill(Rgba{0.1f, 0.1f, 0.1f, 1});
    theme.ensure_series_contrast(true, 3.0f, 4.5f);
    // In the dark theme the first terminal colour is the one left alone, although it fails the
    // ratio.
    EXPECT_EQ(theme.terminal[0], (Rgba{0.1f, 0.1f, 0.1f, 1}));
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_GE(contrast_ratio(theme.terminal[i], theme.palette.field), 4.5f) << i;

    Theme light = Palette::system(false, false);
    light.terminal.fill(Rgba{0.95f, 0.95f, 0.95f, 1});
    light.chart.fill(Rgba{0.9f, 0.9f, 0.9f, 1});
    light.ensure_series_contrast(false, 3.0f, 4.5f);
    for (std::size_t i = 0; i < 16; ++i) {
        // In the light theme entries 7 and 15 are left alone instead, and the other fourteen must
        // reach 4.5 on the field.
        if (i == 7 || i == 15)
            EXPECT_EQ(light.terminal[i], (Rgba{0.95f, 0.95f, 0.95f, 1})) << i;
        else
            EXPECT_GE(contrast_ratio(light.terminal[i], light.palette.field), 4.5f) << i;
    }
    // Chart colours may be drawn on any of three backgrounds, so each must reach 3 on all of them.
    for (const Rgba& c : light.chart)
        for (Rgba bg : {light.palette.background, light.palette.surface, light.palette.surface_alt})
            EXPECT_GE(contrast_ratio(c, bg), 3.0f);
}

TEST(FromAccent, SyntaxColoursReachSevenOnFieldAndFourAndAHalfOnSurface) {
    const Theme theme = Theme::from_accent(builtin_dark_seed());
    for (const Rgba& c : theme.syntax) {
        EXPECT_GE(contrast_ratio(c, theme.palette.surface), 4.5f);
        // A colour that stops right at 7 can fall a little short through rounding, hence the slack
        // of 0.001.
        EXPECT_GE(contrast_ratio(c, theme.palette.field), 7.0f - 1e-3f);
    }
}

}  // namespace
}  // namespace vorla
