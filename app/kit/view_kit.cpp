/*
 * Turns the current theme and a few arguments into panels, labels and buttons: a look is put
 * together as a plain Style first, then handed to the Ui with its parent. CaseLook settles a
 * sticker's colour, color_square paints one sticker with it, and last_layer_diagram sets
 * twenty-one of them in nested rows and columns. Children are added in the order they should
 * appear, so the order of the calls is part of the layout.
 */
#include "app/kit/view_kit.hpp"

#include <algorithm>
#include <array>

#include "app/settings/color_scheme.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLayout;
using vorla::WidgetId;

// The header spells this role as a plain number; the build stops here if the theme's numbering
// moves away from it.
static_assert(small_text == static_cast<std::uint8_t>(vorla::TextRole::small));

}  // namespace

Style text_look(std::optional<Rgba> color, std::uint8_t text_style, std::uint16_t weight) {
    Style style;
    style.text_color = color;
    style.text_style = text_style;
    style.font_weight = weight;
    return style;
}

Rgba CaseLook::color(std::uint8_t face) const {
    // Greying goes by the sticker's own face number, before any rotation: with `grey`, face 3
    // gives override_color under every orientation, while face 0 goes on to the scheme's colour.
    if (grey && face != 0) return override_color;
    static const std::array<Rgba, 6> standard = ColorScheme::standard().colors();
    // The remainder keeps the face within the six colours, so 7 is looked up as face 1.
    const Face shown = orientation.rotate_face(Face{static_cast<std::uint8_t>(face % 6)});
    return standard[shown.index];
}

Style card_style(const vorla::Ui& ui) {
    const vorla::Theme& theme = ui.theme();
    Style style = vorla::gapped(StyleLayout::Direction::column, 10);
    vorla::padding(style, 16, 16);
    style.background = theme.palette.surface;
    vorla::rounded(style, theme.metrics.radius_large);
    return style;
}

Style centred_row(float gap) {
    Style style = vorla::gapped(StyleLayout::Direction::row, gap);
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

WidgetId bold_label(vorla::Ui& ui, WidgetId parent, std::string_view text) {
    return ui.label(parent, text, text_look(ui.theme().palette.text_muted, small_text, 700));
}

WidgetId tinted_box(vorla::Ui& ui, WidgetId parent, Rgba color) {
    Style style;
    vorla::fixed_size(style, 10, 10);
    style.background = color;
    // A radius of half the side makes the square a circle.
    vorla::rounded(style, 5);
    return ui.panel(parent, style);
}

WidgetId status_chip(vorla::Ui& ui, WidgetId parent, std::string_view text, Rgba color,
                     std::optional<Rgba> dot) {
    Style chip = centred_row(6);
    vorla::padding(chip, 10, 4);
    // The fill takes the hue of `color` but a fixed opacity of 0.16 in place of its own alpha; the
    // label below uses `color` unchanged.
    chip.background = Rgba{color.r, color.g, color.b, 0.16f};
    vorla::rounded(chip, ui.theme().metrics.radius_large);
    const WidgetId panel = ui.panel(parent, chip);
    if (dot) {
        Style look;
        vorla::fixed_size(look, 12, 12);
        look.background = *dot;
        vorla::rounded(look, 3);
        ui.panel(panel, look);
    }
    return ui.label(panel, text, text_look(color, vorla::no_text_role, 700));
}

WidgetId gap_row(vorla::Ui& ui, WidgetId parent) {
    // Tiles that no longer fit side by side go on to another line.
    Style row = vorla::gapped(StyleLayout::Direction::row, 8);
    row.layout.flex_wrap = StyleLayout::Wrap::wrap;
    return ui.panel(parent, row);
}

WidgetId stat_tile(vorla::Ui& ui, WidgetId parent, std::string_view label, std::string_view value,
                   std::optional<std::string_view> detail, std::optional<Rgba> value_color) {
    const vorla::Theme& theme = ui.theme();
    Style tile = vorla::gapped(StyleLayout::Direction::column, 2);
    // Never narrower than its widest number or word: a row that has no room for them puts
    // the tile on another line.
    tile.layout.flex_grow = 1;
    vorla::padding(tile, 14, 10);
    tile.background = theme.palette.surface_alt;
    vorla::rounded(tile, theme.metrics.radius_medium);
    const WidgetId panel = ui.panel(parent, tile);

    const Style muted = text_look(theme.palette.text_muted, small_text, 400);
    ui.label(panel, label, muted);
    Style number = text_look(value_color.value_or(theme.palette.text), vorla::no_text_role, 700);
    number.font_size = 22;
    const WidgetId value_id = ui.label(panel, value, number);
    if (!detail) return value_id;
    return ui.label(panel, *detail, muted);
}

void name_icon_button(vorla::Ui& ui, WidgetId button, std::string_view tooltip) {
    // Only a bracket that closes the text counts, and the search runs from the right, so "Turn
    // (slow) (T)" is named "Turn (slow)". A text without " (" is kept whole.
    if (tooltip.ends_with(')'))
        if (const std::size_t open = tooltip.rfind(" ("); open != std::string_view::npos)
            tooltip = tooltip.substr(0, open);
    ui.set_access_label(button, tooltip);
}

std::string time_text(std::optional<SolveTime> time) {
    return time ? time->format() : std::string("-");
}

WidgetId color_square(const CaseLook& look, float radius, vorla::Ui& ui, WidgetId parent,
                      std::uint8_t face, float width, float height) {
    Style style;
    vorla::fixed_size(style, width, height);
    vorla::rounded(style, radius);
    style.background = look.color(face);
    return ui.panel(parent, style);
}

WidgetId last_layer_diagram(vorla::Ui& ui, WidgetId parent, CaseStickers stickers,
                            Orientation orientation, bool grey, float cell) {
    const float strip = 0.32f * cell;
    // The floor keeps stickers apart in small pictures: a cell of 20 gives a gap of 1.6, while a
    // cell of 10 would give 0.8 and gets 1.5.
    const float gap = std::max(0.08f * cell, 1.5f);
    const float radius = 0.12f * cell;
    // The members are filled by position, so the default grey has to be passed on to reach
    // `orientation`.
    const CaseLook look{grey, CaseLook{}.override_color, orientation};
    const Style row = vorla::gapped(StyleLayout::Direction::row, gap);
    const Style column = vorla::gapped(StyleLayout::Direction::column, gap);
    // No background: a corner only takes up room, which holds the outer strips in line with the
    // block's columns.
    Style corner;
    vorla::fixed_size(corner, strip, strip);

    const auto square = [&](WidgetId in, std::size_t at, float width, float height) {
        color_square(look, radius, ui, in, stickers[at], width, height);
    };
    // The strip above or below the block, between its two empty corners.
    const auto edge_row = [&](WidgetId outer, std::size_t first) {
        // This row must come out as wide as the middle one. With a cell of 20 (strip 6.4, gap 1.6)
        // it is two corners, three cells and four gaps, 79.2; the middle row is two strips, two
        // gaps and a block of 63.2, also 79.2.
        const WidgetId panel = ui.panel(outer, row);
        ui.panel(panel, corner);
        for (std::size_t i = first; i < first + 3; ++i) square(panel, i, cell, strip);
        ui.panel(panel, corner);
    };
    const auto side_strip = [&](WidgetId middle, std::size_t first) {
        const WidgetId panel = ui.panel(middle, column);
        for (std::size_t i = first; i < first + 3; ++i) square(panel, i, strip, cell);
    };

    const WidgetId outer = ui.panel(parent, column);
    edge_row(outer, 9);
    const WidgetId middle = ui.panel(outer, row);
    side_strip(middle, 12);
    const WidgetId block = ui.panel(middle, column);
    // `first` takes 0, 3 and 6, so the second row shows stickers 3, 4 and 5.
    for (std::size_t first = 0; first < 9; first += 3) {
        const WidgetId block_row = ui.panel(block, row);
        for (std::size_t i = first; i < first + 3; ++i) square(block_row, i, cell, cell);
    }
    side_strip(middle, 15);
    edge_row(outer, 18);
    return outer;
}

vorla::WidgetId icon_button(vorla::Ui& ui, vorla::WidgetId parent, const vorla::IconSource& icon,
                            std::string_view tooltip, float size, std::optional<vorla::Rgba> tint,
                            bool disabled, bool hidden) {
    vorla::Style button;
    button.icon_only = true;
    button.tooltip = std::string(tooltip);
    button.disabled = disabled;
    button.hidden = hidden;
    button.layout.align_items = vorla::StyleLayout::Align::center;
    button.layout.justify_content = vorla::StyleLayout::Align::center;
    // The button's own text is empty, so its name for screen readers has to come from the tooltip,
    // through name_icon_button below.
    const vorla::WidgetId id = ui.add(parent, vorla::ButtonContent{""}, button);
    vorla::Style picture;
    vorla::fixed_size(picture, size, size);
    picture.text_color = tint;
    ui.icon(id, icon, picture);
    name_icon_button(ui, id, tooltip);
    return id;
}

}  // namespace tarvolen
