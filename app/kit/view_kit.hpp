#pragma once
// The small building routines every page shares, so that cards, captions, chips, number
// tiles, time texts and last-layer case pictures look the same everywhere. Each builds under
// the parent it is given during a rebuild and answers a widget it added; none keeps state,
// binds a message or reacts to input. Colours and radii come from the Ui's current theme;
// lengths are logical pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cube-core/orientation.hpp"
#include "session/solve_time.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class IconSource;
class Ui;
}

namespace tarvolen {

// A case picture's stickers, each a face number: 0 to 8 the 3 × 3 block row by row, 9 to 11
// the strip above it, 12 to 14 the strip to its left (top to bottom), 15 to 17 the one to its
// right, 18 to 20 the one below it.
using CaseStickers = std::span<const std::uint8_t, 21>;

// How a case picture colours its stickers: with `grey`, every sticker not of face U takes
// `override_color`; the others show the standard scheme's colour of the face `orientation`
// brings to theirs.
struct CaseLook {
    bool grey = false;
    vorla::Rgba override_color{0.30f, 0.32f, 0.36f, 1.0f};
    Orientation orientation = Orientation::identity();

    vorla::Rgba color(std::uint8_t face) const;
};

// The theme's small text style, which captions, notes and prompts use.
inline constexpr std::uint8_t small_text = 1;

// A text's colour, theme text style (255 none) and weight.
vorla::Style text_look(std::optional<vorla::Rgba> color, std::uint8_t text_style, std::uint16_t weight);

// A card's look; the caller adds the panel with it.
vorla::Style card_style(const vorla::Ui& ui);
// A row with gaps `gap` both ways, its children centred across.
vorla::Style centred_row(float gap);
// A section caption; answers the label.
vorla::WidgetId bold_label(vorla::Ui& ui, vorla::WidgetId parent, std::string_view text);
// A small colour swatch.
vorla::WidgetId tinted_box(vorla::Ui& ui, vorla::WidgetId parent, vorla::Rgba color);
// A chip tinted with `color`, with a dot before its label when a dot colour is given;
// answers the label.
vorla::WidgetId status_chip(vorla::Ui& ui, vorla::WidgetId parent, std::string_view text,
                            vorla::Rgba color, std::optional<vorla::Rgba> dot = std::nullopt);
// A row for tiles, which grow to fill it together.
vorla::WidgetId gap_row(vorla::Ui& ui, vorla::WidgetId parent);
// A number tile; answers the last text added: the detail when given, else the value.
vorla::WidgetId stat_tile(vorla::Ui& ui, vorla::WidgetId parent, std::string_view label,
                          std::string_view value, std::optional<std::string_view> detail = std::nullopt,
                          std::optional<vorla::Rgba> value_color = std::nullopt);
// Names an icon-only button for screen readers after its tooltip, leaving out the key in
// brackets: "Reset view (Ctrl+R)" reads "Reset view".
void name_icon_button(vorla::Ui& ui, vorla::WidgetId button, std::string_view tooltip);
// "-" without a time, else the time's text ("DNF", "12.34").
std::string time_text(std::optional<SolveTime> time);
// A last-layer case picture for cell size `cell`; answers its outer panel.
vorla::WidgetId last_layer_diagram(vorla::Ui& ui, vorla::WidgetId parent, CaseStickers stickers,
                                   Orientation orientation, bool grey, float cell);
// One sticker square of a case picture.
vorla::WidgetId color_square(const CaseLook& look, float radius, vorla::Ui& ui,
                             vorla::WidgetId parent, std::uint8_t face, float width, float height);

// An icon-only button, its content centred both ways, holding `icon` at size × size (also its
// minimum) in `tint` (none: the button's text colour); answers the button.
vorla::WidgetId icon_button(vorla::Ui& ui, vorla::WidgetId parent, const vorla::IconSource& icon,
                            std::string_view tooltip, float size = 18,
                            std::optional<vorla::Rgba> tint = std::nullopt, bool disabled = false,
                            bool hidden = false);

}  // namespace tarvolen
