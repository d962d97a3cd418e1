#pragma once
// Binds a widget's click to a Timing message carrying the action, for the Timer page's views.
// Out of line: GCC's flow analysis misreads the message variant's moves when they are inlined.

#include <optional>

#include "app/messages/app_message.hpp"
#include "vorla-ui/widget_id.hpp"

namespace tarvolen {

class AppBindings;

void bind_timing(AppBindings& bindings, vorla::WidgetId id, TimingAction action);
// The message itself, for bindings that make it from a widget's value.
std::optional<AppMessage> timing_message(TimingAction action);

}  // namespace tarvolen
