/*
 * Fills a seed with seven colours, lets Theme::from_accent derive a whole theme from it, then
 * replaces some corner radii and text styles in the result.
 */
#include "app/main/app_theme.hpp"

#include "vorla-ui/derived_theme.hpp"

namespace tarvolen {
namespace {

constexpr vorla::Rgba rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

}  // namespace

vorla::Theme app_theme() {
    vorla::ThemeSeed seed;
    seed.background = rgb(0.051f, 0.063f, 0.086f);
    seed.foreground = rgb(0.902f, 0.922f, 0.945f);
    seed.accent = rgb(0.176f, 0.784f, 0.706f);
    seed.danger = rgb(0.937f, 0.325f, 0.314f);
    seed.warning = rgb(0.906f, 0.659f, 0.235f);
    seed.success = rgb(0.302f, 0.792f, 0.42f);
    seed.info = rgb(0.4f, 0.659f, 0.988f);
    vorla::Theme theme = vorla::Theme::from_accent(seed);
    // The radii and text styles are set on the derived theme, so from_accent has to run first: its
    // result is the whole theme object.
    theme.metrics.radius_small = 6.0f;
    theme.metrics.radius_medium = 9.0f;
    theme.metrics.radius_large = 14.0f;
    theme.metrics.radius_xlarge = 14.0f;
    theme.typography.small = {12.5f, 1.4f, 400, 0};
    theme.typography.title = {16.0f, 1.35f, 600, 0};
    theme.typography.heading = {22.0f, 1.3f, 700, 0};
    return theme;
}

}  // namespace tarvolen
