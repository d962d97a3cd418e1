#pragma once
// AccessSender: the event loop's way in for a screen-reader bridge's own thread. What it
// posts reaches the host as SystemEvent::Access on the loop's thread, in order.

#include "vorla-host/window_system.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla {

// Zero-fills the text an action carries, all of its buffer: a password's, perhaps, or what a
// move left of one in a short string's own bytes.
inline void wipe_access_text(SystemEvent::Access& event) {
    if (auto* request = std::get_if<ActionRequest>(&event.request))
        if (auto* text = std::get_if<std::string>(&request->data)) wipe_string(*text);
}

class AccessSender {
  public:
    virtual ~AccessSender() = default;
    // Dropped once the loop has closed.
    virtual void post(SystemEvent::Access event) = 0;
};

}  // namespace vorla
