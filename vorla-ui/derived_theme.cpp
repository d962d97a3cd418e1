/*
 * Derives a full theme from a handful of seed colours. from_accent starts from a system theme,
 * mixes the neutral roles out of the seed background and foreground, and then shifts status,
 * chart, terminal and syntax colours towards white or black for contrast. Those shifts measure
 * against the surfaces and field mixed before them, so the order of the steps matters. The
 * accent's own shades come last, through apply_accent, which can also be called on an existing
 * theme.
 */
#include "vorla-ui/derived_theme.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "vorla-ui/hsv.hpp"

namespace vorla {

namespace {

constexpr Rgba white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba black{0.0f, 0.0f, 0.0f, 1.0f};

// Undoes the sRGB encoding, since the luminance behind a contrast ratio is defined on linear
// light.
float linear(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

float relative_luminance(Rgba c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// Luminance on the stored, gamma-encoded channels.
float plain_luminance(Rgba c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// With no backgrounds this holds for any colour, so ensure_contrast then returns its input
// unchanged.
bool reaches(Rgba color, std::span<const Rgba> backgrounds, float minimum) {
    return std::ranges::all_of(backgrounds,
                               [&](Rgba bg) { return contrast_ratio(color, bg) >= minimum; });
}

// The theme's mode is read from its own text and surface.
bool looks_dark(const Palette& p) {
    return plain_luminance(p.text) > plain_luminance(p.surface);
}

// Weights are per channel: 0 keeps the seed background and 1 gives the target outright. A
// background of 0.1, a foreground of 0.9 and a weight of 0.125 mix to 0.2.
struct MixRow {
    Rgba Palette::*role;
    std::array<float, 3> weights;
    bool toward_white;
};

// Roles mixed from the seed background toward white or the seed foreground.
constexpr MixRow dark_mix[] = {
    {&Palette::surface, {0.055f, 0.055f, 0.055f}, false},
    {&Palette::surface_alt, {0.103f, 0.103f, 0.103f}, false},
    {&Palette::field, {0.017f, 0.017f, 0.017f}, false},
    {&Palette::popover, {0.094f, 0.094f, 0.094f}, false},
    {&Palette::bar, {0.029f, 0.029f, 0.029f}, false},
    {&Palette::text_muted, {0.608f, 0.63f, 0.667f}, false},
    {&Palette::text_faint, {0.437f, 0.453f, 0.491f}, false},
    {&Palette::border, {0.149f, 0.149f, 0.149f}, false},
    {&Palette::border_strong, {0.373f, 0.385f, 0.405f}, false},
    {&Palette::control, {0.125f, 0.125f, 0.125f}, false},
    {&Palette::track, {0.166f, 0.166f, 0.166f}, false},
    {&Palette::thumb, {1.0f, 1.0f, 1.0f}, false},
    {&Palette::scrollbar, {0.628f, 0.657f, 0.717f}, false},
};

// A weight of 1 towards white makes surface, field, popover and thumb white whatever the seed
// background is.
constexpr MixRow light_mix[] = {
    {&Palette::surface, {1.0f, 1.0f, 1.0f}, true},
    {&Palette::surface_alt, {0.464f, 0.464f, 0.464f}, true},
    {&Palette::field, {1.0f, 1.0f, 1.0f}, true},
    {&Palette::popover, {1.0f, 1.0f, 1.0f}, true},
    {&Palette::bar, {0.034f, 0.034f, 0.034f}, false},
    {&Palette::text_muted, {0.675f, 0.654f, 0.614f}, false},
    {&Palette::text_faint, {0.525f, 0.514f, 0.491f}, false},
    {&Palette::border, {0.082f, 0.082f, 0.082f}, false},
    {&Palette::border_strong, {0.444f, 0.439f, 0.423f}, false},
    {&Palette::control, {0.5f, 0.5f, 0.5f}, true},
    {&Palette::track, {0.07f, 0.07f, 0.07f}, false},
    {&Palette::thumb, {1.0f, 1.0f, 1.0f}, true},
    {&Palette::scrollbar, {0.89f, 0.88f, 0.837f}, false},
};

// Opaque white unless the candidate contrasts strictly better with the fill.
Rgba text_on(Rgba fill, Rgba candidate) {
    return contrast_ratio(candidate, fill) > contrast_ratio(white, fill) ? candidate : white;
}

}  // namespace

// Blends the colour over the background by its alpha before comparing, so a translucent colour is
// judged as it appears. The ratio runs from 1 for equal luminance to 21 for black on white, in
// either order.
float contrast_ratio(Rgba color, Rgba background) {
    const float a = color.a;
    const float o = background.a * (1.0f - a) + a;
    Rgba laid{0.0f, 0.0f, 0.0f, 1.0f};
    // When both colours are fully transparent there is nothing to divide by, and laid stays black.
    if (o > 0.0f) {
        const float under = background.a * (1.0f - a);
        laid.r = (background.r * under + color.r * a) / o;
        laid.g = (background.g * under + color.g * a) / o;
        laid.b = (background.b * under + color.b * a) / o;
    }
    const float y1 = relative_luminance(laid);
    const float y2 = relative_luminance(background);
    return (std::max(y1, y2) + 0.05f) / (std::min(y1, y2) + 0.05f);
}

// Keeps a colour that already passes; otherwise searches for a small shift towards white or black
// that does. Only a direction equal to opaque white means white; any other value means black.
// Alpha is kept throughout.
Rgba ensure_contrast(Rgba color, std::span<const Rgba> backgrounds, float minimum, Rgba direction) {
    if (reaches(color, backgrounds, minimum)) return color;
    const bool to_white = direction == white;
    const Rgba extreme =
        to_white ? Rgba{1.0f, 1.0f, 1.0f, color.a} : Rgba{0.0f, 0.0f, 0.0f, color.a};
    // The extreme is returned even though it misses the minimum, so callers cannot take the ratio
    // for granted.
    if (!reaches(extreme, backgrounds, minimum)) return extreme;
    const auto moved = [&](float t) {
        const auto channel = [&](float c) {
            // At t = 0.5 a channel of 0.4 becomes 0.7 towards white or 0.2 towards black.
            return to_white ? c + (1.0f - c) * t : c * (1.0f - t);
        };
        return Rgba{channel(color.r), channel(color.g), channel(color.b), color.a};
    };
    // lo stands for a shift that fails and hi for one that passes, which is why hi is returned.
    // Twenty halvings narrow the gap to about a millionth.
    float lo = 0.0f;
    float hi = 1.0f;
    for (int step = 0; step < 20; ++step) {
        const float t = (lo + hi) / 2.0f;
        if (reaches(moved(t), backgrounds, minimum))
            hi = t;
        else
            lo = t;
    }
    return moved(hi);
}

void Theme::ensure_series_contrast(bool dark, float chart_minimum, float terminal_minimum) {
    const Rgba direction = dark ? white : black;
    const std::array<Rgba, 3> chart_grounds{palette.background, palette.surface,
                                            palette.surface_alt};
    for (Rgba& c : chart)
        c = ensure_contrast(c, chart_grounds, chart_minimum, direction);
    const std::array<Rgba, 1> field{palette.field};
    for (std::size_t i = 0; i < terminal.size(); ++i) {
        // These entries keep their colour however little they contrast with the field.
        const bool kept = dark ? i == 0 : (i == 7 || i == 15);
        if (!kept) terminal[i] = ensure_contrast(terminal[i], field, terminal_minimum, direction);
    }
}

// Picks its dark or light factors from the palette's text and surface and blends selected over
// surface, so both must be set before the call. It leaves text_on_accent and check alone;
// from_accent sets those itself.
void Theme::apply_accent(Rgba accent) {
    Palette& p = palette;
    p.accent = accent;
    p.control_accent = accent;
    const bool dark = looks_dark(p);

    const float v = std::max({accent.r, accent.g, accent.b});
    const float d = v - std::min({accent.r, accent.g, accent.b});
    const float s = v <= 0.0f ? 0.0f : d / v;
    float h = 0.0f;
    // A grey accent has no hue; skipping it avoids dividing by zero and leaves h at 0.
    if (d > 0.0f) {
        if (accent.r == v)
            h = std::fmod((accent.g - accent.b) / d, 6.0f);
        else if (accent.g == v)
            h = (accent.b - accent.r) / d + 2.0f;
        else
            h = (accent.r - accent.g) / d + 4.0f;
        // The hue is counted in sixths of the circle until here. Red 1, green 0, blue 0.5 gives
        // -0.5, then about -0.083, which wraps to 0.917.
        h /= 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    // Hovering brightens on dark themes and darkens on light ones: a value of 0.8 becomes about
    // 0.843 or 0.706. The cap matters for accents already near full value.
    const float v2 = std::min(v * (dark ? 1.054f : 0.883f), 1.0f);
    const float s2 = std::min(s * (dark ? 0.81f : 1.05f), 1.0f);
    p.accent_hover = rgb_from_hsv(Hsv{h, s2, v2, accent.a});

    const Rgba outline_rgb = dark ? p.accent_hover : accent;
    p.focus_outline = {outline_rgb.r, outline_rgb.g, outline_rgb.b,
                       accent.a * (dark ? 0.9f : 0.85f)};
    p.text_selection = {accent.r, accent.g, accent.b, accent.a * (dark ? 0.38f : 0.25f)};

    const float f = accent.a * (dark ? 0.24f : 0.16f);
    const Rgba& surface = p.surface;
    // Lays a faint accent over the surface: with both opaque on a dark theme, selected is 24%
    // accent and 76% surface, and itself opaque.
    const float alpha = f + (1.0f - f) * surface.a;
    if (alpha <= 0.0f) {
        p.selected = Rgba{};
    } else {
        const float under = surface.a * (1.0f - f);
        p.selected = {(accent.r * f + surface.r * under) / alpha,
                      (accent.g * f + surface.g * under) / alpha,
                      (accent.b * f + surface.b * under) / alpha, alpha};
    }
}

Theme Theme::from_accent(const ThemeSeed& seed) {
    const bool dark = plain_luminance(seed.foreground) > plain_luminance(seed.background);
    // Whatever is not overwritten below keeps its system value, and the chart, terminal and syntax
    // colours start from here.
    Theme theme = Palette::system(dark, false);
    Palette& p = theme.palette;
    const Rgba direction = dark ? white : black;

    p.background = seed.background;
    p.text = seed.foreground;
    p.caret = seed.foreground;

    for (const MixRow& row :
         dark ? std::span<const MixRow>(dark_mix) : std::span<const MixRow>(light_mix)) {
        const Rgba target = row.toward_white ? white : seed.foreground;
        const auto mix = [&](float bg, float to, float w) { return bg + (to - bg) * w; };
        Rgba& role = p.*row.role;
        // The scrollbar keeps the system theme's alpha; the other mixed roles become opaque.
        const float alpha = row.role == &Palette::scrollbar ? role.a : 1.0f;
        role = {mix(seed.background.r, target.r, row.weights[0]),
                mix(seed.background.g, target.g, row.weights[1]),
                mix(seed.background.b, target.b, row.weights[2]), alpha};
    }
    p.divider = p.border;

    const std::array<Rgba, 1> surface{p.surface};
    const std::pair<Rgba Palette::*, const std::optional<Rgba>*> statuses[] = {
        {&Palette::danger, &seed.danger},
        {&Palette::warning, &seed.warning},
        {&Palette::success, &seed.success},
        {&Palette::info, &seed.info},
    };
    for (const auto& [role, given] : statuses) {
        // A status colour given in the seed is adjusted too, so it may come out different from
        // what was passed in.
        const Rgba color = given->value_or(p.*role);
        p.*role = ensure_contrast(color, surface, 3.0f, direction);
    }

    // The candidate is the darker of the two seeds, the alternative to white for text on a fill.
    const Rgba candidate = dark ? seed.background : seed.foreground;
    p.text_on_accent = text_on(seed.accent, candidate);
    p.check = p.text_on_accent;
    p.text_on_danger = text_on(p.danger, candidate);

    theme.ensure_series_contrast(dark, 3.0f, 4.5f);

    const std::array<Rgba, 1> field{p.field};
    // The second pass starts from the first one's result and leaves it alone if it already reaches
    // 4.5 on the surface.
    for (Rgba& c : theme.syntax)
        c = ensure_contrast(ensure_contrast(c, field, 7.0f, direction), surface, 4.5f, direction);

    theme.apply_accent(seed.accent);
    return theme;
}

}  // namespace vorla
