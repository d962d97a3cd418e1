#pragma once
// Binds a widget's click to a Timing message carrying the action, for the Timer page's views.

#include "app/timing/timing_action.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace tarvolen {

class AppBindings;

void bind_timing(AppBindings& bindings, vorla::WidgetId id, TimingAction action);

}  // namespace tarvolen
