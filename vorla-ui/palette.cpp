/*
 * Gives access to the colours of a Palette by role index, for reading and for writing. Both
 * operators check the index and then follow a table of member pointers to the field, so the table
 * order ties PaletteColor to the fields.
 */
#include "vorla-ui/palette.hpp"

#include <array>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Entry n must be the field of the nth PaletteColor: surface is 1, and entry 1 is
// &Palette::surface. Swapped entries still compile, and a missing one leaves a null member pointer
// at the end.
constexpr std::array<Rgba Palette::*, palette_color_count> role_fields = {
    &Palette::background,     &Palette::surface,         &Palette::surface_alt,
    &Palette::field,          &Palette::popover,         &Palette::bar,
    &Palette::scrim,          &Palette::shadow,          &Palette::text,
    &Palette::text_muted,     &Palette::text_faint,      &Palette::text_on_accent,
    &Palette::text_on_danger, &Palette::accent,          &Palette::accent_hover,
    &Palette::border,         &Palette::border_strong,   &Palette::focus_outline,
    &Palette::hover_overlay,  &Palette::pressed_overlay, &Palette::selected,
    &Palette::stripe,         &Palette::text_selection,  &Palette::selection_secondary,
    &Palette::caret,          &Palette::highlight,       &Palette::control,
    &Palette::check,          &Palette::track,           &Palette::control_accent,
    &Palette::thumb,          &Palette::scrollbar,       &Palette::divider,
    &Palette::danger,         &Palette::warning,         &Palette::success,
    &Palette::info,
};

// The enum's 8-bit type can hold values up to 255, so a cast number may lie outside the table.
std::size_t checked_index(PaletteColor color) {
    const auto index = static_cast<std::size_t>(color);
    ensure(index < palette_color_count, "a palette colour index is below 37");
    return index;
}

}  // namespace

const Rgba& Palette::operator[](PaletteColor color) const {
    return this->*role_fields[checked_index(color)];
}

// The reference points into this palette, so assigning through it changes the role's field.
Rgba& Palette::operator[](PaletteColor color) {
    return this->*role_fields[checked_index(color)];
}

}  // namespace vorla
