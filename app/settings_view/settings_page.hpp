#pragma once
// The Settings page's side panel: sliders for the cube look's eleven shape numbers in four
// groups, the logo switch, the colour grid and the About section, in one scrolling column.
// Edits leave only as Look messages and as changes of the settings grid. Without the
// database (so that nothing is written) its first line says changes are not kept. It shows
// what the shell hands it of the app state.

#include <string_view>
#include <vector>

#include "app/settings/color_target.hpp"
#include "app/settings/cube_look.hpp"
#include "app/update/update_state.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/property_grid.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

inline constexpr std::string_view settings_not_kept_text =
    "Settings could not be saved: changes are not kept while the database is not open.";

// The grid's colour rows for `look`: the six faces, the gap and, while the logo is on, the
// logo; each keyed by the colour it edits.
std::vector<vorla::Property<ColorTarget>> color_properties(const CubeLook& look);

// What the panel shows of the app state, and the colour grid it builds.
struct SettingsPanelState {
    const CubeLook& look;
    vorla::PropertyGrid<ColorTarget>& grid;
    bool kept = false;  // the database is open, so that changes are written
    const UpdateState& update;
    bool looks_for_updates = false;  // the build names an update server
};

void build_settings_panel(vorla::Ui& ui, vorla::WidgetId panel, const SettingsPanelState& state,
                          AppBindings& bindings);

}  // namespace tarvolen
