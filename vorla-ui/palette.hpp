#pragma once
// Colours of the interface: the Rgba value and the 37 named roles of a theme's palette.

#include <cstddef>
#include <cstdint>

namespace vorla {

struct Theme;

// Four channels in sRGB (gamma-encoded) with straight alpha, each nominally 0..1.
// Equality is numeric per channel: 0 equals -0 and a NaN channel equals nothing.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Rgba&) const = default;
};

// A palette role by index, in the order of the fields of Palette. Style rules refer to
// theme colours this way.
enum class PaletteColor : std::uint8_t {
    background,
    surface,
    surface_alt,
    field,
    popover,
    bar,
    scrim,
    shadow,
    text,
    text_muted,
    text_faint,
    text_on_accent,
    text_on_danger,
    accent,
    accent_hover,
    border,
    border_strong,
    focus_outline,
    hover_overlay,
    pressed_overlay,
    selected,
    stripe,
    text_selection,
    selection_secondary,
    caret,
    highlight,
    control,
    check,
    track,
    control_accent,
    thumb,
    scrollbar,
    divider,
    danger,
    warning,
    success,
    info,
};

inline constexpr std::size_t palette_color_count = 37;

struct Palette {
    Rgba background;
    Rgba surface;
    Rgba surface_alt;
    Rgba field;
    Rgba popover;
    Rgba bar;
    Rgba scrim;
    Rgba shadow;
    Rgba text;
    Rgba text_muted;
    Rgba text_faint;
    Rgba text_on_accent;
    Rgba text_on_danger;
    Rgba accent;
    Rgba accent_hover;
    Rgba border;
    Rgba border_strong;
    Rgba focus_outline;
    Rgba hover_overlay;
    Rgba pressed_overlay;
    Rgba selected;
    Rgba stripe;
    Rgba text_selection;
    Rgba selection_secondary;
    Rgba caret;
    Rgba highlight;
    Rgba control;
    Rgba check;
    Rgba track;
    Rgba control_accent;
    Rgba thumb;
    Rgba scrollbar;
    Rgba divider;
    Rgba danger;
    Rgba warning;
    Rgba success;
    Rgba info;

    // The role's colour; an index of 37 or more stops the program.
    const Rgba& operator[](PaletteColor color) const;
    Rgba& operator[](PaletteColor color);

    // One of the four built-in themes: light or dark, normal or high contrast.
    static Theme system(bool dark, bool high_contrast);

    bool operator==(const Palette&) const = default;
};

}  // namespace vorla
