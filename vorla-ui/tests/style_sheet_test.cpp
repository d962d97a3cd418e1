/*
 * Checks how a sheet of named rules ends up in a widget's style. A rule is picked by the widget
 * kind and some style flags, or by a role named on the style, and comes back with a mask of the
 * properties already set. Resolving fills the unmasked properties from the rule and takes palette
 * colours and shadows from the theme; completing adds the theme's defaults on request. The lookup
 * tests give each rule its own minimum height, so an expected number says which name was found.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
namespace bit = explicit_field;

// One rule per name, each recognisable by its minimum height.
StyleSheet sheet_of(std::initializer_list<const char*> names) {
    StyleSheet sheet;
    // Heights count from 1 in the order of the names: in a list starting "button", "icon_button",
    // a height of 2 means the second rule was found.
    float height = 1;
    for (const char* name : names) {
        StyleRule rule;
        rule.min_height = height++;
        sheet.set(name, rule);
    }
    return sheet;
}

// Gives nullopt when the sheet has no rule for this kind and style, so a failed lookup cannot pass
// for a height.
std::optional<float> rule_height(const StyleSheet& sheet, WidgetKindTag kind, const Style& style) {
    const auto match = sheet.style_role(kind, style);
    if (!match) return std::nullopt;
    return match->rule->min_height;
}

TEST(StyleSheet, RulesFollowTheKindUnlessARoleIsNamed) {
    const StyleSheet sheet = sheet_of({"button", "icon_button", "text_input", "text_area",
                                       "checkbox", "switch", "slider", "dialog.button", "card"});
    Style plain;
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::button, plain), 1);
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::text_input, plain), 3);
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::checkbox, plain), 5);
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::slider, plain), 7);
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::panel, plain), std::nullopt);
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::label, plain), std::nullopt);

    // A flag on the style moves the lookup to another name for the same kind: 2 instead of 1 here,
    // 4 instead of 3 for multiline, 6 instead of 5 for a switch.
    Style icon;
    icon.icon_only = true;
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::button, icon), 2);
    Style area;
    area.multiline = true;
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::text_input, area), 4);
    Style toggle;
    toggle.is_switch = true;
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::checkbox, toggle), 6);

    icon.role("dialog.button");  // an explicit role wins over the kind's
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::button, icon), 8);

    Style custom;
    custom.role_name = "card";
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::panel, custom), 9);
    // A named role that the sheet lacks gives no rule at all. It does not fall back to "button",
    // which is there with height 1.
    custom.role_name = "missing";
    EXPECT_EQ(rule_height(sheet, WidgetKindTag::button, custom), std::nullopt);

    EXPECT_FALSE(StyleSheet{}.style_role(WidgetKindTag::button, plain));
}

TEST(StyleSheet, TheMaskComesFromTheRoleOrFromTheStyle) {
    const StyleSheet sheet = sheet_of({"button", "menu.item"});
    Style style;
    style.border_width = 1;
    style.role("menu.item");
    style.font_weight = 700;  // after the role: the role's mask does not have it
    const auto named = sheet.style_role(WidgetKindTag::button, style);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->mask, bit::border_width);

    // With no role, the mask is taken from the style as it stands at the lookup, so the weight
    // counts this time.
    Style by_kind;
    by_kind.font_weight = 700;
    const auto implied = sheet.style_role(WidgetKindTag::button, by_kind);
    ASSERT_TRUE(implied);
    EXPECT_EQ(implied->mask, bit::font_weight);
    EXPECT_EQ(implied->variant, RoleRef::plain);
}

TEST(StyleSheetDeathTest, ARoleIndexPastTheTableStops) {
    const StyleSheet sheet = sheet_of({"button"});
    Style style;
    // Built by hand because role() stops on names it does not know. The 23 names have indices 0 to
    // 22, so 23 is the first one past the end.
    style.role_ref = RoleRef{0, 23, RoleRef::plain};
    EXPECT_DEATH(sheet.style_role(WidgetKindTag::button, style),
                 HasSubstr("a style role index is below 23"));
}

TEST(StyleSheet, ResolveFillsOnlyUnmaskedFields) {
    const Theme theme = Theme::default_theme();
    StyleRule rule;
    rule.background = RuleColor::of(PaletteColor::surface);
    rule.text_color = RuleColor::literal(Rgba{1, 0, 0, 1});
    rule.border_width = 3;
    rule.corner_radius = 5;
    rule.padding_x = 7;
    rule.padding_y = 2;
    rule.text_style = 4;
    rule.font_weight = 600;

    // A fresh style has no explicit fields, so the mask is 0 and the whole rule lands. The one
    // radius goes to all four corners, and each padding to both of its sides.
    Style open;
    StyleSheet::resolve(rule, open, open.explicit_fields(), RoleRef::plain, theme);
    EXPECT_EQ(open.background, theme.palette.surface);
    EXPECT_EQ(open.text_color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(open.border_width, 3.0f);
    EXPECT_EQ(open.corner_radii, (CornerRadii{5, 5, 5, 5}));
    EXPECT_EQ(open.layout.padding.right, StyleLength::px(7));
    EXPECT_EQ(open.layout.padding.top, StyleLength::px(2));
    EXPECT_EQ(open.text_style, 4);
    EXPECT_EQ(open.font_weight, 600);
    EXPECT_TRUE(open.explicit_flags & bit::font_weight);

    Style tinted;
    tinted.background = Rgba{0, 0, 0.2f, 0};  // any non-zero channel is the builder's
    // One mask bit covers top and bottom together: setting the top alone also keeps the rule's 2
    // px off the bottom, which stays zero. The sides have their own bit and still get 7.
    tinted.layout.padding.top = StyleLength::px(1);
    StyleSheet::resolve(rule, tinted, tinted.explicit_fields(), RoleRef::plain, theme);
    EXPECT_EQ(tinted.background, (Rgba{0, 0, 0.2f, 0}));
    EXPECT_EQ(tinted.layout.padding.top, StyleLength::px(1));
    EXPECT_TRUE(tinted.layout.padding.bottom.is_zero());
    EXPECT_EQ(tinted.layout.padding.left, StyleLength::px(7));
}

TEST(StyleSheet, DividerVariantSendsTheBorderToTheBottomDivider) {
    StyleRule rule;
    rule.border_color = RuleColor::of(PaletteColor::divider);
    rule.border_width = 1;
    const Theme theme = Theme::default_theme();
    Style style;
    StyleSheet::resolve(rule, style, 0, RoleRef::divider, theme);
    EXPECT_EQ(style.divider_color, theme.palette.divider);
    EXPECT_EQ(style.divider_width, 1.0f);
    EXPECT_EQ(style.border_width, 0.0f);
    EXPECT_EQ(style.border_color, Rgba{});
}

TEST(StyleSheet, ShadowLevelsTakeTheThemeShadowColour) {
    Theme theme = Theme::default_theme();
    theme.palette.shadow.a = 0.3f;
    // An opacity of 4 would take the alpha past 1, so this shows that the result is held at 1.0.
    theme.metrics.shadow_medium.opacity = 4.0f;
    StyleRule rule;
    rule.shadow_level = 2;
    Style style;
    StyleSheet::resolve(rule, style, 0, RoleRef::plain, theme);
    ASSERT_TRUE(style.shadow);
    EXPECT_EQ(style.shadow->color.a, 1.0f);
    EXPECT_EQ(style.shadow->offset_x, 0.0f);
    EXPECT_EQ(style.shadow->offset_y, 4.0f);
    EXPECT_EQ(style.shadow->blur, 12.0f);

    // The style still holds the shadow from above. With a mask of 0, level 0 takes it away rather
    // than leaving it alone.
    rule.shadow_level = 0;
    StyleSheet::resolve(rule, style, 0, RoleRef::plain, theme);
    EXPECT_FALSE(style.shadow);
}

// Precedence at build time: the builder, then the rule, then the theme's defaults.
TEST(StyleSheet, CompleteAppliesRoleThemeAndRuleInOrder) {
    const Theme theme = Theme::default_theme();
    StyleSheet sheet;
    StyleRule rule;
    rule.font_weight = 700;
    rule.padding_x = 20;
    rule.variant = 1;
    rule.flat = 1;
    sheet.set("button", rule);

    Style explicit_normal;
    explicit_normal.font_weight = 400;
    // The flag says that 400 was chosen, so the rule's 700 has to stay out.
    explicit_normal.explicit_flags = bit::font_weight;
    EXPECT_EQ(sheet.complete(WidgetKindTag::button, explicit_normal, theme, true).font_weight, 400);

    const Style plain = sheet.complete(WidgetKindTag::button, Style{}, theme, true);
    EXPECT_EQ(plain.font_weight, 700);
    // Variant and flat come from the rule, and the theme's defaults depend on both. The rule
    // therefore has to be applied first, or the radius check below would see a plain button.
    EXPECT_EQ(plain.variant, 1);
    EXPECT_TRUE(plain.flat);
    EXPECT_EQ(plain.layout.padding.left, StyleLength::px(20));  // the rule beats the theme
    EXPECT_EQ(plain.layout.padding.top, StyleLength::px(5));    // the theme fills the rest
    EXPECT_TRUE(plain.corner_radii);  // flat, but an accent button keeps its radius

    Style padded;
    padded.layout.padding.left = padded.layout.padding.right = StyleLength::px(10);
    padded.variant = 2;
    const Style kept = sheet.complete(WidgetKindTag::button, padded, theme, true);
    EXPECT_EQ(kept.layout.padding.left, StyleLength::px(10));
    EXPECT_EQ(kept.variant, 2);

    // Restyling adds no chrome: only the rule completes the style.
    const Style restyled = sheet.complete(WidgetKindTag::button, Style{}, theme, false);
    EXPECT_TRUE(restyled.layout.padding.top.is_zero());
    EXPECT_FALSE(restyled.corner_radii);

    // An empty sheet leaves the theme's defaults only.
    Style defaults;
    defaults.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(StyleSheet{}.complete(WidgetKindTag::button, Style{}, theme, true), defaults);
}

TEST(StyleSheet, TheUiStartsWithAnEmptySheetAndAsksIt) {
    Ui ui{Fonts()};
    EXPECT_FALSE(ui.style_role(WidgetKindTag::button, Style{}));
    // Changes the sheet that the Ui itself asks. Even a rule with no values counts as a match.
    ui.style_sheet().set("slider", StyleRule{});
    EXPECT_TRUE(ui.style_role(WidgetKindTag::slider, Style{}));
}

}  // namespace
}  // namespace vorla
