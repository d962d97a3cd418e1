/*
 * Chooses the style rule that applies to a widget and merges it into the widget's Style. The
 * complete method drives the sequence: style_role finds the rule together with a mask of protected
 * fields, then variant and flat are written, then the theme's defaults, and finally resolve fills
 * in the rest. The mask is taken before any of these writes, so they cannot change which fields
 * the rule may touch. The sheet itself is only read here, and a RoleMatch points into its map
 * rather than holding a copy of the rule.
 */
#include "vorla-ui/style_sheet.hpp"

#include <algorithm>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/widget_kind_tag.hpp"

namespace vorla {

// The palette is read at call time, so one rule gives different colours under different themes. An
// absent colour would fall through to literal_color, which is why resolve checks present() first.
Rgba RuleColor::resolve(const Theme& theme) const {
    if (tag == Tag::palette) return theme.palette[static_cast<PaletteColor>(palette_index)];
    return literal_color;
}

// The pointer refers to the map's own entry. Adding other names leaves it valid, and replacing the
// same name changes the rule it points to.
const StyleRule* StyleSheet::find(std::string_view name) const {
    const auto found = rules_.find(name);
    return found == rules_.end() ? nullptr : &found->second;
}

namespace {

std::optional<std::string_view> kind_role_name(WidgetKindTag kind, const Style& style) {
    switch (kind) {
        case WidgetKindTag::button:
            return style.icon_only ? "icon_button" : "button";
        case WidgetKindTag::checkbox:
            return style.is_switch ? "switch" : "checkbox";
        case WidgetKindTag::text_input:
            return style.multiline ? "text_area" : "text_input";
        case WidgetKindTag::slider:
            return "slider";
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<RoleMatch> StyleSheet::style_role(WidgetKindTag kind, const Style& style) const {
    if (rules_.empty()) return std::nullopt;
    std::string_view name;
    RoleMatch match;
    // A built-in role brings its own mask and variant, so explicit_fields is not consulted on this
    // path.
    if (style.role_ref.is_set()) {
        // Guards the unchecked index into style_names on the next line.
        ensure(style.role_ref.role < StyleRole::count, "a style role index is below 23");
        name = style_names[style.role_ref.role];
        match.mask = style.role_ref.mask;
        match.variant = style.role_ref.variant;
    } else {
        if (style.role_name) {
            name = *style.role_name;
        } else if (auto implied = kind_role_name(kind, style)) {
            name = *implied;
        } else {
            return std::nullopt;
        }
        match.mask = style.explicit_fields();
        // Names and implied kinds are plain, so the divider variant can come only from role_ref.
        match.variant = RoleRef::plain;
    }
    match.rule = find(name);
    // There is no second try with the kind's role: a button whose role_name has no rule gets none,
    // even if the sheet has a "button" rule.
    if (!match.rule) return std::nullopt;
    return match;
}

void StyleSheet::resolve(const StyleRule& rule, Style& style, ExplicitFields mask,
                         std::uint8_t variant, const Theme& theme) {
    namespace bit = explicit_field;
    // A set bit closes a field. An open field is still left as it was when the rule has no value
    // for it.
    auto open = [mask](ExplicitFields field) { return (mask & field) == 0; };
    // For a divider, the rule's border colour and width go to the divider fields, though the
    // border bits of the mask still decide whether they are written.
    const bool divider = variant == RoleRef::divider;

    if (open(bit::background) && rule.background.present())
        style.background = rule.background.resolve(theme);
    if (open(bit::text_color) && rule.text_color.present())
        style.text_color = rule.text_color.resolve(theme);
    if (open(bit::border_color) && rule.border_color.present())
        (divider ? style.divider_color : style.border_color) = rule.border_color.resolve(theme);
    if (open(bit::border_width) && rule.border_width)
        (divider ? style.divider_width : style.border_width) = *rule.border_width;
    if (open(bit::corner_radii) && rule.corner_radius) {
        const float r = *rule.corner_radius;
        style.corner_radii = CornerRadii{r, r, r, r};
    }
    if (open(bit::padding_x) && rule.padding_x)
        style.layout.padding.left = style.layout.padding.right = StyleLength::px(*rule.padding_x);
    if (open(bit::padding_y) && rule.padding_y)
        style.layout.padding.top = style.layout.padding.bottom = StyleLength::px(*rule.padding_y);
    if (open(bit::min_height) && rule.min_height)
        style.layout.min_size.height = StyleLength::px(*rule.min_height);
    if (open(bit::text_style) && rule.text_style != 255) style.text_style = rule.text_style;
    if (open(bit::font_weight) && rule.font_weight) {
        style.font_weight = *rule.font_weight;
        // Marks the weight as explicit once the rule has supplied it; no other field here does
        // this.
        style.explicit_flags |= bit::font_weight;
    }
    if (open(bit::shadow) && rule.shadow_level != 255) {
        // Level 0 removes a shadow that is already in the style, such as a theme default, while
        // 255 leaves it in place.
        if (rule.shadow_level == 0) {
            style.shadow.reset();
        } else {
            const ThemeMetrics& metrics = theme.metrics;
            const ShadowLevel& level = rule.shadow_level == 1   ? metrics.shadow_small
                                       : rule.shadow_level == 2 ? metrics.shadow_medium
                                                                : metrics.shadow_large;
            style.shadow = level_shadow(theme, level);
        }
    }
}

Shadow StyleSheet::level_shadow(const Theme& theme, const ShadowLevel& level) {
    Rgba color = theme.palette.shadow;
    // Alpha 0.5 at opacity 0.4 gives 0.2; a product such as 1.2 is cut to 1.
    color.a = std::clamp(color.a * level.opacity, 0.0f, 1.0f);
    return Shadow{color, 0.0f, level.offset, level.blur};
}

Style StyleSheet::complete(WidgetKindTag kind, Style style, const Theme& theme,
                           bool theme_defaults) const {
    const std::optional<RoleMatch> match = style_role(kind, style);
    if (match) {
        const StyleRule& rule = *match->rule;
        // Variant and flat are settled first so that apply_theme_defaults works on the style with
        // the rule's choices in it.
        if (rule.variant != 255 && (match->mask & explicit_field::variant) == 0)
            style.variant = rule.variant;
        if (rule.flat != 2 && (match->mask & explicit_field::flat) == 0)
            style.flat = rule.flat == 1;
    }
    if (theme_defaults) style.apply_theme_defaults(kind, theme);
    // Runs after the defaults so that the rule overwrites them. If the builder set the background,
    // its bit is in the mask and the rule's background is skipped.
    if (match) resolve(*match->rule, style, match->mask, match->variant, theme);
    return style;
}

}  // namespace vorla
