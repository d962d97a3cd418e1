#pragma once
// The About and update section at the end of the Settings panel: the program and its version,
// the build's credits line, what the update check found and "Check for updates".

#include "app/main/update_state.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

void build_about_section(vorla::Ui& ui, vorla::WidgetId parent, const UpdateState& update,
                         AppBindings& bindings);

}  // namespace tarvolen
