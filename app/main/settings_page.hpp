#pragma once
// The Settings page's side panel: sliders for the cube look's eleven shape numbers in four
// groups, the logo switch, the colour grid and the About section, in one scrolling column.
// Edits leave only as Look messages and as changes of the settings grid. Without the
// database (so that nothing is written) its first line says changes are not kept.

#include <string_view>
#include <vector>

#include "app/settings/color_target.hpp"
#include "app/settings/cube_look.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/property_grid.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

struct AppState;

inline constexpr std::string_view settings_not_kept_text =
    "Settings could not be saved: changes are not kept while the database is not open.";

// The grid's colour rows for `look`: the six faces, the gap and, while the logo is on, the
// logo; each keyed by the colour it edits.
std::vector<vorla::Property<ColorTarget>> color_properties(const CubeLook& look);

void build_settings_panel(vorla::Ui& ui, vorla::WidgetId panel, AppState& state);

}  // namespace tarvolen
