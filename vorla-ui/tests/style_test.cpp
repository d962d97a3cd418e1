/*
 * Checks the style value itself: its role reference, its mask of explicit properties, its equality
 * and the theme defaults for controls. Naming a role stores the role's index with the mask of that
 * moment, so the order of calls on a style matters. Theme defaults read the same style, fill what
 * is still open and mark what they filled as explicit. The two long tables start each case from a
 * fresh style and change one thing, so a failure points to a single property.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
namespace bit = explicit_field;

TEST(StyleRole, TheTwentyThreeNamesRoundTrip) {
    ASSERT_EQ(style_names.size(), 23u);
    for (std::uint8_t i = 0; i < StyleRole::count; ++i)
        EXPECT_EQ(StyleRole::from_name(style_names[i]).index(), i);
    // The loop above would still pass if the table were reordered. These fixed values pin a name
    // to its index, which a stored role reference depends on.
    EXPECT_EQ(StyleRole::from_name("navigation_list.item").index(), 18);
    EXPECT_EQ(StyleRole::from_name("status_bar").name(), "status_bar");
    // The optional second argument becomes the mask of the reference unchanged.
    EXPECT_EQ(StyleRole::from_name("navigation_list.item", 0x0042),
              (RoleRef{0x0042, 18, RoleRef::plain}));
}

TEST(StyleRoleDeathTest, NamesOutsideTheTableStop) {
    // The lookup is exact, capitals included, and an unknown name ends the process with a message
    // that quotes it. Style::role() goes through the same check, as the second line shows.
    EXPECT_DEATH(StyleRole::from_name("Button"), HasSubstr("Button is not in vorla::style_names"));
    EXPECT_DEATH(Style{}.role("list"), HasSubstr("list is not in vorla::style_names"));
}

TEST(Style, RoleTakesTheExplicitMaskOfTheMoment) {
    Style style;
    EXPECT_FALSE(style.role_ref.is_set());
    style.border_width = 2.0f;
    style.role("dialog.button");
    style.background = Rgba{1, 0, 0, 1};  // after the role: not in its mask
    // Only the border width was set before role(), so it is the only bit in the mask; the
    // background assigned later is absent.
    EXPECT_EQ(style.role_ref, (RoleRef{bit::border_width, 14, RoleRef::plain}));

    Style row;
    row.role_with_overrides("table.row", /*own_colors=*/true, bit::min_height);
    // Own colours add the four low bits to the extra ones passed in. The next call with false
    // gives the extra bits alone, so each call replaces the mask instead of adding to it.
    EXPECT_EQ(row.role_ref.mask, bit::min_height | 0x000F);
    row.role_with_overrides("table.row", false, bit::min_height);
    EXPECT_EQ(row.role_ref.mask, bit::min_height);
}

TEST(Style, ExplicitFieldsSetsOneBitPerChangedProperty) {
    struct Case {
        const char* what;
        std::function<void(Style&)> change;
        ExplicitFields expected;
    };
    // Some rows look like no change but are one. An empty text colour, zero corner radii, a text
    // style of 0 and a minimum height of 0 px all differ from a value that was never set, and 0
    // percent differs from 0 px. Two rows go the other way: a minimum width has no bit of its own,
    // and a border of -0.0 equals the default 0.
    const Case cases[] = {
        {"background", [](Style& s) { s.background.a = 0.5f; }, bit::background},
        {"text colour", [](Style& s) { s.text_color = Rgba{}; }, bit::text_color},
        {"border colour", [](Style& s) { s.border_color.g = 1; }, bit::border_color},
        {"border width", [](Style& s) { s.border_width = 1; }, bit::border_width},
        {"corner radii", [](Style& s) { s.corner_radii = CornerRadii{}; }, bit::corner_radii},
        {"left padding", [](Style& s) { s.layout.padding.left = StyleLength::px(1); },
         bit::padding_x},
        {"right padding in percent",
         [](Style& s) { s.layout.padding.right = StyleLength::percent(0); }, bit::padding_x},
        {"bottom padding", [](Style& s) { s.layout.padding.bottom = StyleLength::px(2); },
         bit::padding_y},
        {"min height", [](Style& s) { s.layout.min_size.height = StyleLength::px(0); },
         bit::min_height},
        {"min width only", [](Style& s) { s.layout.min_size.width = StyleLength::px(9); }, 0},
        {"text style", [](Style& s) { s.text_style = 0; }, bit::text_style},
        {"weight", [](Style& s) { s.font_weight = 700; }, bit::font_weight},
        {"shadow", [](Style& s) { s.shadow = Shadow{}; }, bit::shadow},
        {"variant", [](Style& s) { s.variant = 3; }, bit::variant},
        {"flat", [](Style& s) { s.flat = true; }, bit::flat},
        {"family", [](Style& s) { s.font_family = 1; }, bit::font_family},
        {"explicit flags", [](Style& s) { s.explicit_flags = bit::font_weight; }, bit::font_weight},
        {"negative zero border", [](Style& s) { s.border_width = -0.0f; }, 0},
    };
    EXPECT_EQ(Style{}.explicit_fields(), 0);
    for (const Case& c : cases) {
        // A new style for each case keeps the bits of one case out of the next.
        Style style;
        c.change(style);
        EXPECT_EQ(style.explicit_fields(), c.expected) << c.what;
    }
}

TEST(Style, EqualityCoversEveryField) {
    // Each entry must set a value that differs from the default, or the comparison below fails for
    // the wrong reason; a reveal of 0 and an empty tooltip both qualify. A field added to the
    // style needs an entry here, since nothing else in this test would notice that equality skips
    // it.
    const std::function<void(Style&)> changes[] = {
        [](Style& s) { s.layout.display = StyleLayout::Display::grid; },
        [](Style& s) { s.layout.position = StyleLayout::Position::absolute; },
        [](Style& s) { s.layout.inset.top = StyleLength::px(0); },
        [](Style& s) { s.layout.size.width = StyleLength::percent(50); },
        [](Style& s) { s.layout.max_size.height = StyleLength::px(10); },
        [](Style& s) { s.layout.margin.left = StyleLength::px(1); },
        [](Style& s) { s.layout.border.bottom = StyleLength::px(1); },
        [](Style& s) { s.layout.gap.height = StyleLength::px(3); },
        [](Style& s) { s.layout.flex_basis = StyleLength::px(0); },
        [](Style& s) { s.layout.flex_grow = 1; },
        [](Style& s) { s.layout.flex_shrink = 0; },
        [](Style& s) { s.layout.align_items = StyleLayout::Align::center; },
        [](Style& s) { s.layout.justify_content = StyleLayout::Align::end; },
        [](Style& s) { s.layout.flex_direction = StyleLayout::Direction::column; },
        [](Style& s) { s.layout.flex_wrap = StyleLayout::Wrap::wrap; },
        [](Style& s) { s.layout.grid_columns.push_back(StyleLength::fraction(1)); },
        [](Style& s) { s.layout.grid_row.start = 2; },
        [](Style& s) { s.layout.direction = StyleLayout::TextDirection::right_to_left; },
        [](Style& s) { s.background_kind = 3; },
        [](Style& s) { s.background_data = 0.5f; },
        [](Style& s) { s.border_sides.left = false; },
        [](Style& s) { s.divider_color.r = 1; },
        [](Style& s) { s.divider_width = 1; },
        [](Style& s) { s.opacity = 0.5f; },
        [](Style& s) { s.offset_y = 2; },
        [](Style& s) { s.safe_area_sides.top = true; },
        [](Style& s) { s.font_size = 12.0f; },
        [](Style& s) { s.font_style = 1; },
        [](Style& s) { s.fonts = SharedFontList({3}); },
        [](Style& s) { s.mask_char = U'*'; },
        [](Style& s) { s.image_fit = 1; },
        [](Style& s) { s.icon_only = true; },
        [](Style& s) { s.multiline = true; },
        [](Style& s) { s.is_switch = true; },
        [](Style& s) { s.password = true; },
        [](Style& s) { s.line_numbers = true; },
        [](Style& s) { s.clip = true; },
        [](Style& s) { s.scroll_x = true; },
        [](Style& s) { s.disabled = true; },
        [](Style& s) { s.hover_self = true; },
        [](Style& s) { s.focusable = true; },
        [](Style& s) { s.drop_target = true; },
        [](Style& s) { s.drop_kinds = 0b0101; },
        [](Style& s) { s.hidden = true; },
        [](Style& s) { s.motion_off = true; },
        [](Style& s) { s.cursor = 1; },
        [](Style& s) { s.tooltip = ""; },
        [](Style& s) { s.error_text = "bad"; },
        [](Style& s) { s.access_text = "name"; },
        [](Style& s) { s.reported_keys = {13}; },
        [](Style& s) {
            s.keys_when_empty = {{8, true}};
        },
        [](Style& s) { s.appear_motion = 1; },
        [](Style& s) { s.suppress_appear = true; },
        [](Style& s) { s.appear_with_parent = true; },
        [](Style& s) { s.transitions[1] = StyleTransition{}; },
        [](Style& s) {
            s.layout_motion = Motion::sprung({100, 10});
        },
        [](Style& s) { s.transition_motion = Motion{}; },
        [](Style& s) { s.stagger = std::chrono::milliseconds(20); },
        [](Style& s) { s.reveal = 0; },
        [](Style& s) {
            // The style is moved in and the result assigned back, so the access node is the one
            // difference from a fresh style.
            s = Style::access(std::move(s), AccessRole::dialog,
                              [](AccessNode& node) { node.set_text(AccessProp::label, "Title"); });
        },
        [](Style& s) { s.role_ref.role = 4; },
        [](Style& s) { s.role_name = "card"; },
        [](Style& s) { s.theme.ui = 1; },
        [](Style& s) { s.explicit_flags = 1; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        Style changed;
        changes[i](changed);
        // The lambdas have no names, so the position in the table is what identifies a failure.
        EXPECT_NE(changed, Style{}) << "change " << i;
    }
}

TEST(Style, FloatsCompareAsNumbers) {
    Style zero;
    zero.corner_radii = CornerRadii{0.0f, 0.0f, 0.0f, 0.0f};
    Style negative_zero;
    // Negative zero has a different bit pattern from zero but compares equal. Comparing the styles
    // as raw bytes would report a change here, and would miss the one below.
    negative_zero.corner_radii = CornerRadii{-0.0f, 0.0f, 0.0f, -0.0f};
    negative_zero.layout.padding.left = StyleLength::px(-0.0f);
    EXPECT_EQ(zero, negative_zero);

    // NaN is unequal to itself, so a style that holds one differs even from itself.
    Style not_a_number;
    not_a_number.opacity = NAN;
    EXPECT_NE(not_a_number, not_a_number);
}

TEST(Style, SharedFontListsCompareByIdentityThenContent) {
    Style a;
    a.fonts = SharedFontList({3, 4});
    Style same_list = a;
    // A second list built from the same ids: the styles are still equal, because the content
    // decides when the lists are not the same one.
    Style same_content;
    same_content.fonts = SharedFontList({3, 4});
    Style other;
    other.fonts = SharedFontList({4});
    EXPECT_EQ(a, same_list);
    EXPECT_EQ(a.fonts.families(), same_list.fonts.families());
    EXPECT_EQ(a, same_content);
    EXPECT_NE(a, other);
}

// The theme's control chrome for buttons and text inputs.
TEST(Style, ThemeDefaultsGiveControlsTheirChrome) {
    const Theme theme = Theme::default_theme();
    // Order is left, right, top, bottom. Only the numbers are read, so a wrong unit would not show
    // here.
    const auto padding = [](const Style& s) {
        return std::array<float, 4>{s.layout.padding.left.value, s.layout.padding.right.value,
                                    s.layout.padding.top.value, s.layout.padding.bottom.value};
    };

    Style button;
    button.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(padding(button), (std::array<float, 4>{12, 12, 5, 5}));
    EXPECT_EQ(button.corner_radii, (CornerRadii{4, 4, 4, 4}));
    EXPECT_EQ(button.border_width, 1.0f);
    EXPECT_EQ(button.border_color, (Rgba{0.393f, 0.408f, 0.443f, 1.0f}));
    // Filled properties are marked as explicit, so a later look at the style sees them as set.
    EXPECT_EQ(button.explicit_flags, bit::padding_x | bit::padding_y | bit::corner_radii |
                                         bit::border_color | bit::border_width);

    Style danger;
    danger.variant = 2;
    // Only the left side is set, but the horizontal pair counts as taken: the right stays 0
    // instead of getting 12. The vertical pair is still open and gets 5.
    danger.layout.padding.left = StyleLength::px(10);
    danger.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(padding(danger), (std::array<float, 4>{10, 0, 5, 5}));
    EXPECT_EQ(danger.border_color, (Rgba{0.937f, 0.38f, 0.365f, 1.0f}));

    Style input;
    input.variant = 1;  // text inputs always take the neutral border
    input.apply_theme_defaults(WidgetKindTag::text_input, theme);
    EXPECT_EQ(padding(input), (std::array<float, 4>{8, 8, 5, 5}));
    EXPECT_EQ(input.border_color, theme.palette.border_strong);

    Style text_coloured;
    text_coloured.variant = 3;  // no border colour, so no border
    text_coloured.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(text_coloured.border_width, 0.0f);
    EXPECT_TRUE(text_coloured.corner_radii);
}

TEST(Style, ThemeDefaultsRespectFlatIconOnlyAndOtherKinds) {
    const Theme theme = Theme::default_theme();

    Style icon;
    icon.icon_only = true;
    // A plain icon-only button gets nothing from the theme, not even explicit flags, so the whole
    // style can be compared with a copy taken before.
    const Style untouched = icon;
    icon.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(icon, untouched);

    // The accent variant brings back the border and nothing else: no padding, because of
    // icon_only, and no corner radii.
    Style accent_icon;
    accent_icon.icon_only = true;
    accent_icon.flat = true;
    accent_icon.variant = 1;
    accent_icon.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_EQ(accent_icon.border_width, 1.0f);
    EXPECT_EQ(accent_icon.border_color, theme.palette.accent);
    EXPECT_TRUE(accent_icon.layout.padding.left.is_zero());
    EXPECT_FALSE(accent_icon.corner_radii);

    // Flat removes the border and the radii of a text input but leaves its padding.
    Style flat_input;
    flat_input.flat = true;
    flat_input.apply_theme_defaults(WidgetKindTag::text_input, theme);
    EXPECT_EQ(flat_input.layout.padding.left, StyleLength::px(8));
    EXPECT_FALSE(flat_input.corner_radii);
    EXPECT_EQ(flat_input.border_width, 0.0f);

    // The same flat accent button without icon_only keeps its radii.
    Style flat_accent_button;
    flat_accent_button.flat = true;
    flat_accent_button.variant = 1;
    flat_accent_button.apply_theme_defaults(WidgetKindTag::button, theme);
    EXPECT_TRUE(flat_accent_button.corner_radii);

    Style panel;
    // Kinds without control chrome come back unchanged, flags included.
    panel.apply_theme_defaults(WidgetKindTag::panel, theme);
    EXPECT_EQ(panel, Style{});
}

}  // namespace
}  // namespace vorla
