#pragma once
// The small controls of the session and solve actions: rows of controls centred across, and
// icon-only buttons holding one icon with their tooltip.

#include <optional>
#include <string_view>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {
class IconSource;
class Ui;
}  // namespace vorla

namespace tarvolen {

// A row with gaps `gap` both ways, its children centred across.
vorla::Style control_row(float gap);

// An icon-only button, its content centred both ways, holding `icon` at size × size (also its
// minimum) in `tint` (none: the button's text colour); answers the button.
vorla::WidgetId icon_button(vorla::Ui& ui, vorla::WidgetId parent, const vorla::IconSource& icon,
                            std::string_view tooltip, float size = 18,
                            std::optional<vorla::Rgba> tint = std::nullopt, bool disabled = false);

}  // namespace tarvolen
