#pragma once
// AccessSender: the event loop's way in for a screen-reader bridge's own thread. What it
// posts reaches the host as SystemEvent::Access on the loop's thread, in order.

#include "vorla-host/window_system.hpp"

namespace vorla {

class AccessSender {
  public:
    virtual ~AccessSender() = default;
    // Dropped once the loop has closed.
    virtual void post(SystemEvent::Access event) = 0;
};

}  // namespace vorla
