#pragma once
// A Theme is the complete look of a Ui: the palette, the chart, terminal and syntax colours,
// the sizes and durations controls are drawn and animated with, and the text styles.
// Themes are plain values; equality compares every field numerically.

#include <array>
#include <chrono>
#include <cstdint>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct ThemeSeed;

// One of the three shadow levels a style rule can ask for.
struct ShadowLevel {
    float offset = 0.0f;   // vertical offset, logical pixels
    float blur = 0.0f;     // logical pixels
    float opacity = 1.0f;  // factor on the alpha of the palette's shadow colour

    bool operator==(const ShadowLevel&) const = default;
};

// Lengths are logical pixels before the Ui's scale factor.
struct ThemeMetrics {
    float radius_small = 3.0f;
    float radius_medium = 4.0f;
    float radius_large = 6.0f;
    float border_width = 1.0f;
    float inner_gap = 2.0f;
    float scrollbar_width = 6.0f;
    float scrollbar_inset = 2.0f;
    float scrollbar_min_thumb = 24.0f;
    float control_height = 24.0f;
    float check_size = 18.0f;
    float check_radius = 4.0f;
    float label_gap = 8.0f;
    float text_inset = 8.0f;
    float dim_opacity = 0.5f;
    float focus_outline_width = 2.0f;
    float focus_outline_offset = 2.0f;
    float radius_xlarge = 12.0f;
    float item_inset_y = 5.0f;
    float item_inset_x = 8.0f;
    float contrast_outline_width = 0.0f;
    float leading_bar_width = 0.0f;
    float min_target_size = 0.0f;
    // How far (logical pixels) a finger that misses every tappable widget may be moved onto
    // the nearest one; 0 or less turns this off.
    float touch_reach = 44.0f;
    bool autohide_scrollbars = false;  // overlay bars: shown after scroll activity, then fading
    ShadowLevel shadow_small{3.0f, 8.0f, 1.0f};
    ShadowLevel shadow_medium{4.0f, 12.0f, 1.0f};
    ShadowLevel shadow_large{8.0f, 24.0f, 1.0f};
    std::chrono::nanoseconds motion_fast = std::chrono::milliseconds(100);
    std::chrono::nanoseconds motion_normal = std::chrono::milliseconds(200);
    std::chrono::nanoseconds motion_slow = std::chrono::milliseconds(300);
    std::chrono::nanoseconds scroll_duration = std::chrono::milliseconds(200);  // smooth scrolls
    std::array<float, 6> spacing{2.0f, 4.0f, 8.0f, 12.0f, 16.0f, 24.0f};

    // The metrics of the two high-contrast themes.
    static ThemeMetrics high_contrast();

    bool operator==(const ThemeMetrics&) const = default;
};

// The six text roles; a Style names one by index, 255 meaning none.
enum class TextRole : std::uint8_t { body, small, strong, title, heading, mono };

inline constexpr std::uint8_t text_role_count = 6;
inline constexpr std::uint8_t no_text_role = 255;

struct TextStyle {
    float size = 15.0f;
    float line_height = 4.0f / 3.0f;  // a multiple of the size
    std::uint16_t weight = 400;
    std::uint8_t family = 0;  // a built-in generic family: 0 sans-serif, 1 monospace, 2 serif

    bool operator==(const TextStyle&) const = default;
};

struct Typography {
    float body_size = 15.0f;
    float body_line_height = 4.0f / 3.0f;
    TextStyle small{13.0f, 4.0f / 3.0f, 400, 0};
    TextStyle strong{15.0f, 4.0f / 3.0f, 500, 0};
    TextStyle title{17.0f, 4.0f / 3.0f, 700, 0};
    TextStyle heading{19.0f, 4.0f / 3.0f, 700, 0};
    TextStyle mono{15.0f, 4.0f / 3.0f, 400, 1};

    // The values of a role; body is body_size and body_line_height with weight 400 and
    // family 0.
    TextStyle role(TextRole role) const;

    bool operator==(const Typography&) const = default;
};

struct Theme {
    Palette palette;
    std::array<Rgba, 8> chart;
    std::array<Rgba, 16> terminal;  // ANSI order: the eight colours, then their bright forms
    std::array<Rgba, 12> syntax;
    ThemeMetrics metrics;
    Typography typography;

    // The built-in dark theme with normal contrast, which every new Ui starts with.
    static Theme default_theme();

    // A light or dark theme derived from an app's background, foreground, accent and status
    // colours (derived_theme.hpp); never fails.
    static Theme from_accent(const ThemeSeed& seed);

    // Pushes chart colours (against background, surface and surface_alt) and terminal colours
    // (against field) toward white when dark, else black, until they reach the minimums.
    void ensure_series_contrast(bool dark, float chart_minimum, float terminal_minimum);

    // Sets the accent and the roles derived from it: accent_hover, focus_outline,
    // text_selection, selected and control_accent.
    void apply_accent(Rgba accent);

    bool operator==(const Theme&) const = default;
};

// Every field equal; floats compare as numbers, so a theme holding a NaN equals no theme.
inline bool themes_equal(const Theme& a, const Theme& b) {
    return a == b;
}

// Only the twelve syntax colours.
inline bool palettes_equal(const Theme& a, const Theme& b) {
    return a.syntax == b.syntax;
}

// Only the metrics, not the colours or the typography.
inline bool theme_metrics_equal(const Theme& a, const Theme& b) {
    return a.metrics == b.metrics;
}

}  // namespace vorla
