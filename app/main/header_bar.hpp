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

// A button whose only content is an icon, with its tooltip; answers the button.
vorla::WidgetId icon_button(vorla::Ui& ui, vorla::WidgetId parent, const vorla::IconSource& icon,
                            std::string_view tooltip, bool hidden = false);

}  // namespace tarvolen
