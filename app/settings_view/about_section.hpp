#pragma once
// The About and update section at the end of the Settings panel: the program and its version,
// the build's credits line, what the update check found and "Check for updates". Without an
// updater (a build that names no server) the button is disabled and says why.

#include "app/update/update_state.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

void build_about_section(vorla::Ui& ui, vorla::WidgetId parent, const UpdateState& update,
                         bool looks_for_updates, AppBindings& bindings);

}  // namespace tarvolen
