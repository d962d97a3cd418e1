/*
 * Checks the colours, metrics and type sizes of the built-in themes, and the functions that
 * compare themes. The expected colours stand in text tables with one row per colour and one column
 * per variant; `parse` turns a cell into a colour and `variant` builds the theme for a column, so
 * one test can walk every cell. Rows are matched to the theme by position, which makes their order
 * part of the test. The remaining tests check relations the tables do not spell out: which metrics
 * high contrast changes, which roles share a colour, how NaN and negative zero compare, and where
 * the palette index ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "vorla-ui/theme.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

// Colours as "r g b" with " a alpha" when the alpha is not 1, in the columns light, light
// high contrast, dark, dark high contrast.
struct ColorRow {
    // Serves failure messages at most. The position of a row in its table decides which colour it
    // is compared with, so a wrong name does not fail the test, but a misplaced row can.
    const char* name;
    // Indexed by the column number that `variant` takes, 0 to 3.
    std::array<const char*, 4> variants;
};

// Row i is compared with `static_cast<PaletteColor>(i)`, so the rows must stand in the order of
// that enum: background is 0, accent 13 and info 36. A role added in the middle needs its row at
// the same place, or every row after it is checked against its neighbour.
const ColorRow palette_rows[] = {
    {"background", {"0.929 0.937 0.953", "1 1 1", "0.09 0.094 0.11", "0 0 0"}},
    {"surface", {"1 1 1", "1 1 1", "0.129 0.137 0.161", "0 0 0"}},
    {"surface_alt",
     {"0.961 0.965 0.976", "0.961 0.961 0.961", "0.165 0.176 0.204", "0.051 0.051 0.051"}},
    {"field", {"1 1 1", "1 1 1", "0.102 0.11 0.125", "0 0 0"}},
    {"popover", {"1 1 1", "1 1 1", "0.157 0.169 0.196", "0.039 0.039 0.039"}},
    {"bar", {"0.898 0.91 0.929", "1 1 1", "0.11 0.118 0.137", "0 0 0"}},
    {"scrim", {"0.06 0.07 0.1 a 0.25", "0 0 0 a 0.6", "0 0 0 a 0.55", "0 0 0 a 0.75"}},
    {"shadow", {"0.06 0.07 0.1 a 0.25", "0 0 0 a 0.6", "0 0 0 a 0.55", "0 0 0 a 0.75"}},
    {"text", {"0.11 0.122 0.149", "0 0 0", "0.902 0.91 0.933", "1 1 1"}},
    {"text_muted",
     {"0.376 0.404 0.459", "0.18 0.18 0.18", "0.584 0.608 0.659", "0.902 0.902 0.902"}},
    {"text_faint",
     {"0.499 0.518 0.558", "0.29 0.29 0.29", "0.445 0.464 0.514", "0.722 0.722 0.722"}},
    {"text_on_accent", {"1 1 1", "1 1 1", "0.09 0.094 0.11", "0 0 0"}},
    {"text_on_danger", {"1 1 1", "1 1 1", "0.09 0.094 0.11", "0 0 0"}},
    {"accent", {"0.144 0.407 0.845", "0.043 0.247 0.722", "0.302 0.553 0.949", "0.278 0.847 1"}},
    {"accent_hover", {"0.096 0.34 0.746", "0.027 0.169 0.502", "0.447 0.659 1", "0.62 0.922 1"}},
    {"border", {"0.855 0.867 0.894", "0.302 0.302 0.302", "0.2 0.212 0.243", "0.741 0.741 0.741"}},
    {"border_strong", {"0.565 0.579 0.613", "0 0 0", "0.393 0.408 0.443", "1 1 1"}},
    {"focus_outline",
     {"0.144 0.407 0.845 a 0.85", "0.702 0 0.549", "0.447 0.659 1 a 0.9", "1 0.882 0.302"}},
    {"hover_overlay", {"0 0 0 a 0.05", "0 0 0 a 0.08", "1 1 1 a 0.06", "1 1 1 a 0.1"}},
    {"pressed_overlay", {"0 0 0 a 0.09", "0 0 0 a 0.14", "1 1 1 a 0.11", "1 1 1 a 0.16"}},
    {"selected", {"0.863 0.905 0.975", "0.788 0.859 1", "0.169 0.235 0.353", "0.031 0.125 0.373"}},
    {"stripe", {"0 0 0 a 0.025", "0 0 0 a 0.05", "1 1 1 a 0.03", "1 1 1 a 0.06"}},
    {"text_selection",
     {"0.144 0.407 0.845 a 0.25", "0.043 0.247 0.722 a 0.2", "0.302 0.553 0.949 a 0.38",
      "0.278 0.847 1 a 0.3"}},
    {"selection_secondary",
     {"0.45 0.5 0.58 a 0.18", "0 0 0 a 0.1", "0.55 0.6 0.68 a 0.25", "1 1 1 a 0.2"}},
    {"caret", {"0.11 0.122 0.149", "0 0 0", "0.902 0.91 0.933", "1 1 1"}},
    {"highlight",
     {"0.9 0.62 0.1 a 0.35", "1 0.702 0 a 0.35", "0.95 0.7 0.25 a 0.4", "1 0.882 0.302 a 0.25"}},
    {"control", {"0.965 0.969 0.976", "1 1 1", "0.18 0.192 0.224", "0 0 0"}},
    {"check", {"1 1 1", "1 1 1", "0.09 0.094 0.11", "0 0 0"}},
    {"track", {"0.867 0.878 0.902", "0.42 0.42 0.42", "0.212 0.224 0.259", "0.62 0.62 0.62"}},
    {"control_accent",
     {"0.144 0.407 0.845", "0.043 0.247 0.722", "0.302 0.553 0.949", "0.278 0.847 1"}},
    {"thumb", {"1 1 1", "1 1 1", "0.902 0.91 0.933", "0 0 0"}},
    {"scrollbar",
     {"0.2 0.22 0.28 a 0.35", "0.329 0.329 0.329", "0.6 0.63 0.7 a 0.4", "0.784 0.784 0.784"}},
    {"divider", {"0.855 0.867 0.894", "0.302 0.302 0.302", "0.2 0.212 0.243", "0.741 0.741 0.741"}},
    {"danger", {"0.82 0.2 0.2", "0.639 0 0", "0.937 0.38 0.365", "1 0.541 0.502"}},
    {"warning", {"0.78 0.49 0.02", "0.4 0.239 0", "0.949 0.71 0.302", "1 0.835 0.31"}},
    {"success", {"0.13 0.549 0.271", "0.043 0.369 0.122", "0.38 0.8 0.522", "0.412 0.941 0.682"}},
    {"info", {"0.169 0.431 0.871", "0.043 0.247 0.722", "0.4 0.651 1", "0.502 0.847 1"}},
};

// Rows follow the index into `theme.chart`. Rows 1 to 6 hold the same colour in both dark columns,
// so high contrast changes them in the light variants alone.
const ColorRow chart_rows[] = {
    {"0", {"0 0.447 0.698", "0 0.447 0.698", "0.08 0.491 0.722", "0.11 0.508 0.731"}},
    {"1", {"0.713 0.493 0", "0.577 0.399 0", "0.902 0.624 0", "0.902 0.624 0"}},
    {"2", {"0 0.607 0.442", "0 0.496 0.361", "0 0.62 0.451", "0 0.62 0.451"}},
    {"3", {"0.835 0.369 0", "0.718 0.317 0", "0.835 0.369 0", "0.835 0.369 0"}},
    {"4", {"0.736 0.437 0.603", "0.608 0.361 0.498", "0.8 0.475 0.655", "0.8 0.475 0.655"}},
    {"5", {"0.27 0.565 0.731", "0.219 0.459 0.594", "0.337 0.706 0.914", "0.337 0.706 0.914"}},
    {"6", {"0.574 0.545 0.158", "0.471 0.447 0.129", "0.941 0.894 0.259", "0.941 0.894 0.259"}},
    {"7", {"0.2 0.2 0.2", "0.15 0.15 0.15", "0.85 0.85 0.85", "0.9 0.9 0.9"}},
};

// The eight plain colours come first and the eight bright ones follow in the same order, so a
// bright colour stands eight rows below its plain one: red is row 1 and bright red row 9.
const ColorRow terminal_rows[] = {
    {"black", {"0.114 0.125 0.149", "0 0 0", "0.18 0.192 0.22", "0 0 0"}},
    {"red", {"0.769 0.169 0.11", "0.639 0 0", "0.941 0.443 0.478", "1 0.541 0.502"}},
    {"green", {"0.118 0.478 0.18", "0.043 0.369 0.122", "0.561 0.788 0.435", "0.494 0.906 0.529"}},
    {"yellow", {"0.541 0.38 0", "0.361 0.259 0", "0.89 0.757 0.435", "1 0.878 0.4"}},
    {"blue", {"0.122 0.373 0.769", "0.043 0.247 0.722", "0.369 0.667 0.949", "0.549 0.784 1"}},
    {"magenta", {"0.612 0.184 0.682", "0.478 0.086 0.565", "0.812 0.525 0.89", "0.941 0.627 1"}},
    {"cyan", {"0 0.451 0.486", "0 0.329 0.361", "0.31 0.757 0.812", "0.4 0.878 0.933"}},
    {"white", {"0.812 0.827 0.855", "0.741 0.741 0.741", "0.706 0.729 0.776", "0.902 0.902 0.902"}},
    {"bright black",
     {"0.373 0.4 0.451", "0.227 0.227 0.227", "0.561 0.588 0.639", "0.722 0.722 0.722"}},
    {"bright red", {"0.659 0.094 0.047", "0.541 0 0", "1 0.561 0.588", "1 0.69 0.659"}},
    {"bright green",
     {"0.09 0.4 0.149", "0.035 0.302 0.098", "0.682 0.878 0.561", "0.651 0.961 0.682"}},
    {"bright yellow", {"0.431 0.298 0", "0.29 0.208 0", "0.949 0.835 0.549", "1 0.941 0.6"}},
    {"bright blue", {"0.094 0.286 0.639", "0.031 0.188 0.561", "0.525 0.765 1", "0.71 0.863 1"}},
    {"bright magenta",
     {"0.49 0.133 0.565", "0.392 0.063 0.478", "0.878 0.647 0.949", "0.973 0.769 1"}},
    {"bright cyan", {"0 0.361 0.388", "0 0.259 0.286", "0.478 0.839 0.886", "0.624 0.941 0.973"}},
    {"bright white", {"0.933 0.941 0.953", "0.961 0.961 0.961", "0.933 0.941 0.957", "1 1 1"}},
};

// Rows follow the index into `theme.syntax`. Rows 3, 6 and 10 are equal in every column, so
// swapping those entries in a theme would go unnoticed here. Rows 9 and 11 agree in the dark
// columns but differ in the light ones.
const ColorRow syntax_rows[] = {
    {"0", {"0.679 0.111 0.151", "0.639 0 0", "0.823 0.553 0.897", "0.941 0.627 1"}},
    {"1", {"0.094 0.212 0.569", "0.031 0.188 0.561", "0.561 0.788 0.435", "0.494 0.906 0.529"}},
    {"2", {"0.324 0.349 0.396", "0.29 0.29 0.29", "0.633 0.654 0.699", "0.722 0.722 0.722"}},
    {"3", {"0.02 0.333 0.682", "0.043 0.247 0.722", "0.902 0.624 0", "1 0.69 0.4"}},
    {"4", {"0.46 0.323 0", "0.361 0.259 0", "0.89 0.757 0.435", "1 0.878 0.4"}},
    {"5", {"0.409 0.252 0.701", "0.478 0.086 0.565", "0.382 0.674 0.95", "0.549 0.784 1"}},
    {"6", {"0.02 0.333 0.682", "0.043 0.247 0.722", "0.902 0.624 0", "1 0.69 0.4"}},
    {"7", {"0 0.387 0.417", "0 0.329 0.361", "0.31 0.757 0.812", "0.4 0.878 0.933"}},
    {"8", {"0.243 0.263 0.302", "0.18 0.18 0.18", "0.78 0.792 0.824", "0.902 0.902 0.902"}},
    {"9", {"0.584 0.22 0", "0.586 0.244 0", "0.95 0.532 0.561", "1 0.541 0.502"}},
    {"10", {"0.02 0.333 0.682", "0.043 0.247 0.722", "0.902 0.624 0", "1 0.69 0.4"}},
    {"11", {"0.099 0.401 0.151", "0.043 0.369 0.122", "0.95 0.532 0.561", "1 0.541 0.502"}},
};

// Reads three numbers and an optional alpha. "0.06 0.07 0.1 a 0.25" gives an alpha of 0.25, while
// "1 1 1" ends after the blue value and keeps the alpha of 1 set at the start. Malformed text is
// not reported; it would show up as a colour that does not match.
Rgba parse(const char* text) {
    std::istringstream in(text);
    double r, g, b, a = 1.0;
    std::string marker;
    in >> r >> g >> b;
    // The marker is read as a word and dropped, which moves the stream on to the alpha. At the end
    // of the text this read fails and `a` is left as it is.
    if (in >> marker) in >> a;
    return Rgba{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                static_cast<float>(a)};
}

// Column 0 is light, 1 light with high contrast, 2 dark and 3 dark with high contrast. The upper
// half picks dark and an odd number picks high contrast, so column 3 calls `system(true, true)`.
// The result is a whole theme, not just a palette.
Theme variant(int column) {
    return Palette::system(column >= 2, column % 2 == 1);
}

TEST(Theme, BuiltInColoursOfAllFourVariants) {
    // The loops below run over the length of the tables, so a forgotten row at the end would
    // simply not be checked. These fixed counts stop the build instead.
    static_assert(std::size(palette_rows) == 37);
    static_assert(std::size(chart_rows) == 8);
    static_assert(std::size(terminal_rows) == 16);
    static_assert(std::size(syntax_rows) == 12);
    for (int column = 0; column < 4; ++column) {
        // The theme is built once per column and all four tables are checked against it, so a
        // message with its column number points at one cell.
        const Theme theme = variant(column);
        for (std::size_t i = 0; i < std::size(palette_rows); ++i)
            EXPECT_EQ(theme.palette[static_cast<PaletteColor>(i)],
                      parse(palette_rows[i].variants[column]))
                << palette_rows[i].name << " in column " << column;
        for (std::size_t i = 0; i < std::size(chart_rows); ++i)
            EXPECT_EQ(theme.chart[i], parse(chart_rows[i].variants[column]))
                << "chart " << i << " in column " << column;
        for (std::size_t i = 0; i < std::size(terminal_rows); ++i)
            EXPECT_EQ(theme.terminal[i], parse(terminal_rows[i].variants[column]))
                << terminal_rows[i].name << " in column " << column;
        for (std::size_t i = 0; i < std::size(syntax_rows); ++i)
            EXPECT_EQ(theme.syntax[i], parse(syntax_rows[i].variants[column]))
                << "syntax " << i << " in column " << column;
    }
}

// The palette can be read by index or by member name, and both must reach the same colour. The
// first role, the last and one between them are sampled; the accent is also compared with its
// number from the dark column.
TEST(Theme, NamedRolesFollowTheIndexOrder) {
    const Theme theme = Theme::default_theme();
    EXPECT_EQ(theme.palette[PaletteColor::background], theme.palette.background);
    EXPECT_EQ(theme.palette[PaletteColor::accent], theme.palette.accent);
    EXPECT_EQ(theme.palette[PaletteColor::info], theme.palette.info);
    EXPECT_EQ(theme.palette.accent, (Rgba{0.302f, 0.553f, 0.949f, 1.0f}));
}

TEST(Theme, DefaultIsTheDarkNormalContrastSystemTheme) {
    EXPECT_TRUE(themes_equal(Palette::system(true, false), Theme::default_theme()));
    // The light theme has to differ, or the line above would also pass with a comparison that is
    // true for everything.
    EXPECT_FALSE(themes_equal(Palette::system(false, false), Theme::default_theme()));
}

// The five values are checked first. Then the normal ones are put back into a copy and the whole
// struct is compared, so a sixth metric that differed would fail the test without being named
// here. A metric meant to change with contrast has to be added in both places.
TEST(Theme, HighContrastDiffersInExactlyFiveMetrics) {
    for (bool dark : {false, true}) {
        const Theme normal = Palette::system(dark, false);
        const Theme high = Palette::system(dark, true);
        EXPECT_EQ(high.metrics.border_width, 2.0f);
        EXPECT_EQ(high.metrics.dim_opacity, 0.6f);
        EXPECT_EQ(high.metrics.focus_outline_width, 3.0f);
        EXPECT_EQ(high.metrics.contrast_outline_width, 2.0f);
        EXPECT_EQ(high.metrics.leading_bar_width, 3.0f);
        ThemeMetrics restored = high.metrics;
        restored.border_width = normal.metrics.border_width;
        restored.dim_opacity = normal.metrics.dim_opacity;
        restored.focus_outline_width = normal.metrics.focus_outline_width;
        restored.contrast_outline_width = normal.metrics.contrast_outline_width;
        restored.leading_bar_width = normal.metrics.leading_bar_width;
        EXPECT_EQ(restored, normal.metrics);
        // High contrast must not touch the typography.
        EXPECT_EQ(high.typography, normal.typography);
        EXPECT_FALSE(theme_metrics_equal(high, normal));
    }
}

// Pins the defaults that layouts and animations build on, so that a changed number has to be
// changed here too.
TEST(Theme, MetricsAndTypographyDefaults) {
    const Theme theme = Theme::default_theme();
    EXPECT_EQ(theme.metrics.motion_fast, std::chrono::milliseconds(100));
    EXPECT_EQ(theme.metrics.motion_slow, std::chrono::milliseconds(300));
    EXPECT_EQ(theme.metrics.shadow_medium, (ShadowLevel{4.0f, 12.0f, 1.0f}));
    EXPECT_EQ(theme.metrics.spacing, (std::array<float, 6>{2, 4, 8, 12, 16, 24}));
    const Typography& type = theme.typography;
    // The quotient is worked out in float. A shortened decimal such as 1.333f is a different float
    // and should not replace it.
    EXPECT_EQ(type.role(TextRole::body), (TextStyle{15.0f, 4.0f / 3.0f, 400, 0}));
    EXPECT_EQ(type.role(TextRole::small).size, 13.0f);
    EXPECT_EQ(type.role(TextRole::strong).weight, 500);
    EXPECT_EQ(type.role(TextRole::heading), (TextStyle{19.0f, 4.0f / 3.0f, 700, 0}));
    EXPECT_EQ(type.role(TextRole::mono).family, 1);
}

// These pairs are separate roles that hold one colour in all four variants; in column 0, for
// example, divider and border are both 0.855 0.867 0.894. The last two lines together also tie
// `check` to `text_on_danger`. Changing one colour of a pair in the built-in themes means changing
// the other.
TEST(Theme, RolesThatShareAColourInEveryVariant) {
    for (int column = 0; column < 4; ++column) {
        const Palette p = variant(column).palette;
        EXPECT_EQ(p.divider, p.border) << column;
        EXPECT_EQ(p.caret, p.text) << column;
        EXPECT_EQ(p.control_accent, p.accent) << column;
        EXPECT_EQ(p.text_on_accent, p.text_on_danger) << column;
        EXPECT_EQ(p.check, p.text_on_accent) << column;
    }
}

// The comparisons must follow float rules, not bytes: a NaN makes a theme unequal to its own copy
// of the same bits, while -0.0 equals 0.0 although the bits differ.
TEST(Theme, ANanMakesAThemeUnequalEvenToItself) {
    Theme theme = Theme::default_theme();
    theme.metrics.radius_small = NAN;
    EXPECT_FALSE(themes_equal(theme, theme));
    EXPECT_FALSE(theme_metrics_equal(theme, theme));
    Theme negative_zero = Theme::default_theme();
    // Works because the default for this metric is zero. With any other default the themes would
    // differ for that reason.
    negative_zero.metrics.min_target_size = -0.0f;
    EXPECT_TRUE(themes_equal(negative_zero, Theme::default_theme()));
}

// The roles are numbered 0 to 36, so 37 is the first index past the end. The lookup must end the
// process with a message; gtest runs the statement in a child process, so the other tests carry
// on.
TEST(ThemeDeathTest, PaletteIndexPastTheRolesStops) {
    const Palette palette = Theme::default_theme().palette;
    EXPECT_DEATH(palette[static_cast<PaletteColor>(37)],
                 HasSubstr("a palette colour index is below 37"));
}

}  // namespace
}  // namespace vorla
