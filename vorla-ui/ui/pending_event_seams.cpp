// The pending-event list's side of light dismiss and removal. The pending events fill these.

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_id_set.hpp"

namespace vorla {

// Queues a dismiss request (UiEvent kind 20) naming the popup.
void Ui::queue_dismiss_request(WidgetId) {}

// Drops the pending events that name a removed widget; the others keep their order.
void Ui::forget_pending_events(const WidgetIdSet&) {}

}  // namespace vorla
