/*
 * Gives status records and cube events one path to the app.
 */
#include "app/connection/link_context.hpp"

namespace tarvolen {

Delivery send_event(LinkContext& link, LinkEvent event) {
    if (!link.events.send(std::move(event))) return Delivery::AppGone;
    // A true result means the app is gone, although the record was already sent.
    return link.context.wake() ? Delivery::AppGone : Delivery::Delivered;
}

Delivery send_status(LinkContext& link, LinkStatus status) {
    return send_event(link, LinkEvent(std::move(status)));
}

}  // namespace tarvolen
