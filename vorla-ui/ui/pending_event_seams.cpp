// The pending-event list's side of light dismiss and removal. The pending events fill these.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Queues a dismiss request (UiEvent kind 20) naming the popup.
void Ui::queue_dismiss_request(WidgetId) {}

// Drops the pending events that name a widget that is no longer live (Ui::contains): those
// of the widgets a removal just took out. The others keep their order.
void Ui::forget_pending_events() {}

}  // namespace vorla
