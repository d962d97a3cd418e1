#pragma once
// The header bar above every page: the title and subtitle, the update control, the
// smart-cube chip with its battery, the link button and the view buttons; below it, the
// failed link's error line.

#include <string_view>

#include "vorla-ui/widget_id.hpp"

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
// The line under the bar, at its end below Connect, that says why Connect failed, with its
// dismiss button, whose id it keeps in the state; hidden while there is nothing to say and
// in focus mode. Answers its row.
vorla::WidgetId build_link_failure(vorla::Ui& ui, vorla::WidgetId parent, AppState& state);

}  // namespace tarvolen
