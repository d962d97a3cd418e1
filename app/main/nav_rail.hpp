#pragma once
// The navigation rail at the window's left: the logo and one tab per page, the current one
// tinted. Activating a tab sends OpenPage with its page.

#include "app/messages/page.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

// Answers the rail's column; `hidden` in focus mode.
vorla::WidgetId build_nav_rail(vorla::Ui& ui, vorla::WidgetId root, Page current, bool hidden,
                               AppBindings& bindings);

}  // namespace tarvolen
