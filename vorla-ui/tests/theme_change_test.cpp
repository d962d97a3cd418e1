// Theme changes in the Ui: what empties the frame caches, the typography registered themes
// share, the theme in force for any id, and the syntax-colour comparison.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;

// Each case changes one thing in the default theme, sets it and looks at `texts_shaped_last` after
// the next layout. The window holds a single label, so a count other than zero means its text was
// shaped again because the caches had been emptied. A new body size is expected to leave them
// alone, just as a colour is.
TEST(SetTheme, OnlyAChangeOfMetricsEmptiesTheFrameCaches) {
    struct Case {
        const char* name;
        std::function<void(Theme&)> change;
        bool emptied;
    };
    const Case cases[] = {
        {"equal theme", [](Theme&) {}, false},
        {"a colour", [](Theme& t) { t.palette.accent = Rgba{1, 0, 0, 1}; }, false},
        {"a syntax colour", [](Theme& t) { t.syntax[3] = Rgba{0, 1, 0, 1}; }, false},
        {"the typography", [](Theme& t) { t.typography.body_size = 20; }, false},
        {"a metric", [](Theme& t) { t.metrics.check_size = 20; }, true},
        {"a duration", [](Theme& t) { t.metrics.motion_fast = 120ms; }, true},
        {"a shadow level", [](Theme& t) { t.metrics.shadow_large.blur = 30; }, true},
        {"the auto-hide flag", [](Theme& t) { t.metrics.autohide_scrollbars = true; }, true},
        {"a NaN metric", [](Theme& t) { t.metrics.label_gap = NAN; }, true},
    };
    for (const Case& c : cases) {
        Ui ui{Fonts()};
        const WidgetId root = ui.set_root(testing::column(800, 600));
        ui.label(root, "Shaped once", Style{});
        Theme theme = Theme::default_theme();
        c.change(theme);
        // Twice: a theme equal to the current one changes nothing the second time, unless a
        // NaN keeps it unequal.
        for (int round = 0; round < 2; ++round) {
            // Laying out first clears `needs_layout`, so the flags read below can come from
            // `set_theme` alone.
            ASSERT_TRUE(ui.layout(800, 600));
            ASSERT_FALSE(ui.frame_flags().needs_layout);
            ui.set_theme(theme);
            // Both flags are expected in every case and in both rounds, even when the theme set
            // equals the one in force. Keeping the caches does not mean skipping the layout.
            EXPECT_TRUE(ui.frame_flags().needs_frame) << c.name;
            EXPECT_TRUE(ui.frame_flags().needs_layout) << c.name;
            ASSERT_TRUE(ui.layout(800, 600));
            const bool nan = std::isnan(theme.metrics.label_gap);
            // With `check_size` at 20 the first round wants shaping and the second does not, since
            // the theme now in force already has that value. With a NaN both rounds want it, as
            // NaN never equals itself.
            const bool want = round == 0 ? c.emptied : nan;
            EXPECT_EQ(ui.counters().texts_shaped_last != 0, want) << c.name << ", round " << round;
        }
        // The new theme must be in force even where the caches were kept.
        EXPECT_EQ(ui.theme().palette.accent, theme.palette.accent) << c.name;
        EXPECT_EQ(ui.theme().typography, theme.typography) << c.name;
    }
}

// The theme is registered before `set_theme` runs, so it has to be updated in place: its body size
// becomes 21 from the new theme, while its own green accent and check size of 30 stay.
TEST(SetTheme, RegisteredThemesTakeTheTypographyAndKeepTheirOwnLook) {
    Ui ui{Fonts()};
    Theme own = Theme::default_theme();
    own.palette.accent = Rgba{0, 1, 0, 1};
    own.metrics.check_size = 30;
    const ThemeId id = ui.themes().insert(own);
    Theme next = Theme::default_theme();
    next.typography.body_size = 21;
    next.palette.accent = Rgba{1, 0, 0, 1};
    ui.set_theme(next);
    const Theme* registered = ui.themes().find(id);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->typography.body_size, 21.0f);
    EXPECT_EQ(registered->palette.accent, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(registered->metrics.check_size, 30.0f);
}

TEST(ThemeOf, EveryIdThatIsNotGoodAnswersTheFallback) {
    Ui ui{Fonts()};
    // The table is made with this Ui's id, so the ids it gives out match it. The "another Ui's"
    // case differs from the good id in that part alone.
    ThemeTable table(ui.id());
    Theme first = Theme::default_theme();
    first.palette.accent = Rgba{0, 1, 0, 1};
    const ThemeId old = table.insert(first);
    ASSERT_TRUE(table.remove(old));
    const ThemeId vacated = table.insert(first);  // the same slot, one generation on
    ASSERT_TRUE(table.remove(vacated));
    // `old` and `good` name the same slot, so the generation is all that tells them apart.
    const ThemeId good = table.insert(first);
    const Theme& fallback = ui.theme();
    struct Case {
        const char* name;
        ThemeId id;
        const Theme* want;
    };
    const Case cases[] = {
        {"absent", ThemeId::none(), &fallback},
        {"another Ui's", ThemeId{ui.id() + 1, good.slot, good.generation}, &fallback},
        {"past the end", ThemeId{ui.id(), 5, 1}, &fallback},
        {"an old generation", old, &fallback},
        {"good", good, table.find(good)},
    };
    // Addresses are compared, not values: the answer must be the fallback object or the table's
    // own entry, not an equal copy.
    for (const Case& c : cases) EXPECT_EQ(&Ui::theme_of(fallback, table, c.id), c.want) << c.name;

    ASSERT_TRUE(table.remove(good));
    EXPECT_EQ(&Ui::theme_of(fallback, table, good), &fallback) << "vacant";
}

// A changed accent is invisible to `palettes_equal`, though `themes_equal` sees it. Comparison
// follows float rules, so 0.0 equals -0.0, and a NaN makes a theme differ from itself.
TEST(ThemeComparisons, PalettesEqualLooksAtTheSyntaxColoursAlone) {
    const Theme base = Theme::default_theme();
    Theme accent = base;
    accent.palette.accent = Rgba{1, 0, 0, 1};
    Theme syntax = base;
    syntax.syntax[11] = Rgba{1, 0, 0, 1};
    Theme zero = base;
    zero.syntax[0].r = 0.0f;
    Theme negative_zero = base;
    negative_zero.syntax[0].r = -0.0f;
    Theme nan = base;
    nan.syntax[5].g = NAN;
    EXPECT_TRUE(palettes_equal(base, accent));
    EXPECT_FALSE(themes_equal(base, accent));
    EXPECT_FALSE(palettes_equal(base, syntax));
    EXPECT_FALSE(palettes_equal(nan, nan));
    EXPECT_TRUE(palettes_equal(negative_zero, zero));
}

}  // namespace
}  // namespace vorla
