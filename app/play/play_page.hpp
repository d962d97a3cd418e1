#pragma once
// The Play page's side panel: whether the shown cube is solved, the last turns, Mark solved
// and Reset view, and the keys that drive the virtual cube. It shows what the shell hands it
// of the app state and only sends messages.

#include "app/play/recent_turns.hpp"
#include "cube-core/cubie_cube.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

// What the panel shows of the app state.
struct PlayPanelState {
    const CubieCube& cube;    // the cube on screen
    bool smart_cube = false;  // a smart cube is connected: the keys turn nothing
    bool link_busy = false;   // the link is busy, and Mark solved waits for it
    const RecentTurns& turns;
};

void build_play_panel(vorla::Ui& ui, vorla::WidgetId panel, const PlayPanelState& state, AppBindings& bindings);

}  // namespace tarvolen
