#pragma once
// StyleSheet: the Ui's map from style-role names to rules. A widget that names a role, or
// whose kind implies one, gets the rule's values for exactly the fields its own Style left
// alone; rule colours may refer to the widget's theme palette.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"

namespace vorla {

struct ShadowLevel;
struct Theme;
enum class WidgetKindTag : std::uint8_t;

// A colour of a rule: a palette role of the widget's theme, a literal colour, or absent.
struct RuleColor {
    enum class Tag : std::uint8_t { palette, literal, absent };

    Tag tag = Tag::absent;
    std::uint8_t palette_index = 0;  // a PaletteColor, below 37
    Rgba literal_color;

    static RuleColor of(PaletteColor color) {
        return RuleColor{Tag::palette, static_cast<std::uint8_t>(color), {}};
    }
    static RuleColor literal(Rgba color) { return RuleColor{Tag::literal, 0, color}; }

    bool present() const { return tag != Tag::absent; }
    // The colour under `theme`; only for a present colour.
    Rgba resolve(const Theme& theme) const;
};

// Every field may be absent.
struct StyleRule {
    std::optional<float> border_width;
    std::optional<float> corner_radius;  // all four corners
    std::optional<float> padding_x;      // left and right
    std::optional<float> padding_y;      // top and bottom
    std::optional<float> min_height;
    std::optional<std::uint16_t> font_weight;
    RuleColor background;
    RuleColor text_color;
    RuleColor border_color;
    std::uint8_t flat = 2;            // 0 or 1; 2 absent
    std::uint8_t shadow_level = 255;  // 0 none, 1..3 the theme's levels; 255 absent
    std::uint8_t variant = 255;       // 255 absent
    std::uint8_t text_style = 255;    // 255 absent
};

// The rule a widget's Style resolves to, with the mask of fields the rule may not touch and
// the role variant (RoleRef::plain or RoleRef::divider).
struct RoleMatch {
    const StyleRule* rule = nullptr;
    ExplicitFields mask = 0;
    std::uint8_t variant = RoleRef::plain;
};

class StyleSheet {
  public:
    // Adds or replaces the rule of a role name.
    void set(std::string name, StyleRule rule) { rules_.insert_or_assign(std::move(name), rule); }
    const StyleRule* find(std::string_view name) const;
    bool empty() const { return rules_.empty(); }

    // The rule for a widget of `kind` with `style`: its built-in role, else its own role
    // name, else the kind's role (button or icon_button, checkbox or switch, text_input or
    // text_area, slider). None when the sheet is empty or lacks the name.
    std::optional<RoleMatch> style_role(WidgetKindTag kind, const Style& style) const;

    // Writes the rule's values into `style` for every field whose bit in `mask` is clear.
    static void resolve(const StyleRule& rule, Style& style, ExplicitFields mask,
                        std::uint8_t variant, const Theme& theme);

    // The shadow of one of the theme's levels: the palette's shadow colour with its alpha
    // times the level's opacity (kept to 0..1), no horizontal offset.
    static Shadow level_shadow(const Theme& theme, const ShadowLevel& level);

    // The complete order of a widget's style at build time: the rule's variant and flat flag
    // unless masked, then (when `theme_defaults`) the theme's control chrome, then the rule's
    // other fields under the mask found before the chrome. So what the builder set beats the
    // rule, which beats the theme's defaults.
    Style complete(WidgetKindTag kind, Style style, const Theme& theme, bool theme_defaults) const;

  private:
    // Ordered by name, byte by byte.
    std::map<std::string, StyleRule, std::less<>> rules_;
};

}  // namespace vorla
