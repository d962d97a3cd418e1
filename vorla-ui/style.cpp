/*
 * Links a Style to its built-in role, works out which properties count as chosen, and fills in
 * theme chrome for buttons and text inputs. Role names become indexes into one table, stored in
 * role_ref with a mask of chosen properties. That mask is a snapshot: properties changed after the
 * role is set, including those filled from the theme, do not reach it.
 */
#include "vorla-ui/style.hpp"

#include <string>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/widget_kind_tag.hpp"

namespace vorla {

// A name's position is its role index, so reordering entries changes what a stored RoleRef means.
// The length must stay equal to StyleRole::count.
const std::array<std::string_view, 23> style_names = {
    "button",
    "icon_button",
    "text_input",
    "text_area",
    "checkbox",
    "switch",
    "slider",
    "tab",
    "toolbar",
    "toolbar.button",
    "menu",
    "menu.item",
    "tooltip",
    "dialog",
    "dialog.button",
    "toast",
    "app_bar",
    "navigation_bar.item",
    "navigation_list.item",
    "list.row",
    "table.header",
    "table.row",
    "status_bar",
};

Style::Style() = default;
Style::Style(const Style&) = default;
Style::Style(Style&&) noexcept = default;
Style& Style::operator=(const Style&) = default;
Style& Style::operator=(Style&&) noexcept = default;
Style::~Style() = default;

StyleRole StyleRole::from_name(std::string_view name) {
    for (std::size_t i = 0; i < style_names.size(); ++i)
        if (style_names[i] == name) return StyleRole(static_cast<std::uint8_t>(i));
    broken_invariant(std::string(name) + " is not in vorla::style_names");
}

RoleRef StyleRole::from_name(std::string_view name, ExplicitFields mask) {
    return RoleRef{mask, from_name(name).index(), RoleRef::plain};
}

Style& Style::role(std::string_view name) {
    role_ref = StyleRole::from_name(name, explicit_fields());
    return *this;
}

Style& Style::role_with_overrides(std::string_view name, bool own_colors,
                                  ExplicitFields overrides) {
    // The mask comes from the caller alone; unlike role(), explicit_fields() is not consulted.
    if (own_colors) overrides |= explicit_field::colors_and_border;
    role_ref = StyleRole::from_name(name, overrides);
    return *this;
}

namespace {

// Colour counts even at alpha 0, so only all-zero channels read as unset.
bool any_channel(const Rgba& color) {
    return color.r != 0.0f || color.g != 0.0f || color.b != 0.0f || color.a != 0.0f;
}

}  // namespace

// Compares values with their defaults, so a property deliberately set to its default shows up only
// through explicit_flags. One non-zero side marks its whole padding axis. Font weight 700 with
// text style 2 gives 0x0300.
ExplicitFields Style::explicit_fields() const {
    namespace bit = explicit_field;
    ExplicitFields mask = 0;
    const StyleEdges& pad = layout.padding;
    if (any_channel(background)) mask |= bit::background;
    if (text_color) mask |= bit::text_color;
    if (any_channel(border_color)) mask |= bit::border_color;
    if (border_width != 0.0f) mask |= bit::border_width;
    if (corner_radii) mask |= bit::corner_radii;
    if (!pad.left.is_zero() || !pad.right.is_zero()) mask |= bit::padding_x;
    if (!pad.top.is_zero() || !pad.bottom.is_zero()) mask |= bit::padding_y;
    if (!layout.min_size.height.is_auto()) mask |= bit::min_height;
    if (text_style != 255) mask |= bit::text_style;
    if (font_weight != 400) mask |= bit::font_weight;
    if (shadow) mask |= bit::shadow;
    if (variant != 0) mask |= bit::variant;
    if (flat) mask |= bit::flat;
    if (font_family != 0) mask |= bit::font_family;
    return mask | explicit_flags;
}

// The theme's control chrome: buttons are padded by spacing step 3 (12 px) across and text
// inputs by item_inset_x (8 px); both by item_inset_y (5 px) vertically, with radius_medium
// corners and a border_width border.
void Style::apply_theme_defaults(WidgetKindTag kind, const Theme& theme) {
    const bool button = kind == WidgetKindTag::button;
    const bool input = kind == WidgetKindTag::text_input;
    if (!button && !input) return;
    const ThemeMetrics& metrics = theme.metrics;

    // Stays empty for variant 3 and unknown variants of a button, which then get no border.
    std::optional<Rgba> chosen;
    switch (variant) {
        case 0:
            chosen = theme.palette.border_strong;
            break;
        case 1:
        case 4:
            chosen = theme.palette.accent;
            break;
        case 2:
            chosen = theme.palette.danger;
            break;
        default:
            break;
    }
    if (input) chosen = theme.palette.border_strong;

    // A width already set keeps both the width and its colour. The flags mark the border as chosen
    // even if the theme's own width is 0.
    auto add_border = [&] {
        if (border_width == 0.0f && chosen) {
            border_width = metrics.border_width;
            border_color = *chosen;
            explicit_flags |= explicit_field::border_color | explicit_field::border_width;
        }
    };

    // Icon-only buttons get no padding or corner radii, and a border only for a non-neutral
    // variant.
    if (button && icon_only) {
        if (variant != 0) add_border();
        return;
    }

    StyleEdges& pad = layout.padding;
    // Both sides must be zero pixels: left 4 with right 0 is kept as it is.
    if (pad.left.is_zero() && pad.right.is_zero()) {
        const float across = input ? metrics.item_inset_x : metrics.spacing[3];
        pad.left = pad.right = StyleLength::px(across);
        explicit_flags |= explicit_field::padding_x;
    }
    if (pad.top.is_zero() && pad.bottom.is_zero()) {
        pad.top = pad.bottom = StyleLength::px(metrics.item_inset_y);
        explicit_flags |= explicit_field::padding_y;
    }

    // Flat inputs and flat neutral buttons stop here with padding only; a flat accent button still
    // gets corners and a border.
    if (flat && (input || variant == 0)) return;
    if (!corner_radii) {
        const float r = metrics.radius_medium;
        corner_radii = CornerRadii{r, r, r, r};
        explicit_flags |= explicit_field::corner_radii;
    }
    add_border();
}

}  // namespace vorla
