#pragma once
// The update hook's link step: every event waiting from the Bluetooth thread, taken without
// blocking and handled in arrival order, then the pages told once about the link.

namespace vorla {
class Ui;
}

namespace tarvolen {

struct AppState;

// Whether any event was taken. Stops with "the link starts with the app" without a link.
bool take_link_events(AppState& state, vorla::Ui& ui);

// Whether a smart cube is connected.
bool cube_linked(const AppState& state);

}  // namespace tarvolen
