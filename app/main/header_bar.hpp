#pragma once
// The header bar above every page: the title and subtitle, the update control, the
// smart-cube chip with its battery, the link button and the view buttons.

#include <string_view>

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {
class IconSource;
class Ui;
}

namespace tarvolen {

struct AppState;
class AppBindings;

// Answers the bar's row; hidden in focus mode.
vorla::WidgetId build_header_bar(vorla::Ui& ui, vorla::WidgetId parent, const AppState& state,
                                 AppBindings& bindings);

}  // namespace tarvolen
