#pragma once
// The app's way to the widgets it keeps by id: the cube view and the confetti are found
// again by id and type at every use, never held. Each lookup marks the Ui for a new layout
// and paint, since the caller is about to change what the widget shows.

#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class CubeView;
class Confetti;

// Stops with "the cube view is built" for none, "the cube view is a CubeView" for an id
// that holds no CubeView.
CubeView& app_cube_view(vorla::Ui& ui, vorla::WidgetId id);
// None before the view built one; stops with "the confetti is a Confetti" for an id that
// holds no Confetti.
Confetti* app_confetti(vorla::Ui& ui, vorla::WidgetId id);

}  // namespace tarvolen
