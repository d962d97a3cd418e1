#pragma once
// The Play page's side panel: whether the shown cube is solved, the last turns, Mark solved
// and Reset view, and the keys that drive the virtual cube.

#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

struct AppState;
class AppBindings;

void build_play_panel(vorla::Ui& ui, vorla::WidgetId panel, const AppState& state, AppBindings& bindings);

}  // namespace tarvolen
