/*
 * Wraps a timing action in a Timing message, either bound to a widget at once or handed back for
 * the caller to bind.
 */
#include "app/timing/timing_binding.hpp"

#include <utility>

#include "app/messages/app_bindings.hpp"

namespace tarvolen {

void bind_timing(AppBindings& bindings, vorla::WidgetId id, TimingAction action) {
    bind_message(bindings, id, AppBinding::message(app_message::Timing{std::move(action)}));
}

std::optional<AppMessage> timing_message(TimingAction action) {
    return AppMessage(app_message::Timing{std::move(action)});
}

}  // namespace tarvolen
