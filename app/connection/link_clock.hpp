#pragma once
// Time as the connection sees it: the monotonic clock and alarms on the Bluetooth thread.
// The program uses the steady clock; tests put a clock of their own in its place.

#include <functional>
#include <memory>

#include "smartcube/gan/cube_event.hpp"

namespace asio {
class io_context;
}

namespace tarvolen {

// Dropping an alarm cancels it.
class LinkAlarm {
  public:
    virtual ~LinkAlarm() = default;
};

class LinkClock {
  public:
    using time_point = SmartCubeClock::time_point;
    using duration = SmartCubeClock::duration;

    virtual ~LinkClock() = default;
    virtual time_point now() const = 0;
    // `fire` runs on the Bluetooth thread once `deadline` has come, unless the alarm is
    // dropped first.
    virtual std::unique_ptr<LinkAlarm> alarm(time_point deadline, std::function<void()> fire) = 0;
};

// The steady clock, with alarms as timers of the given runtime.
class SteadyLinkClock final : public LinkClock {
  public:
    explicit SteadyLinkClock(asio::io_context& io) : io_(io) {}
    time_point now() const override { return SmartCubeClock::now(); }
    std::unique_ptr<LinkAlarm> alarm(time_point deadline, std::function<void()> fire) override;

  private:
    asio::io_context& io_;
};

}  // namespace tarvolen
