/*
 * Makes one-shot alarms out of asio timers, each owned by the caller through a LinkAlarm.
 */
#include "app/connection/link_clock.hpp"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

namespace tarvolen {

namespace {

class SteadyAlarm final : public LinkAlarm {
  public:
    SteadyAlarm(asio::io_context& io, LinkClock::time_point deadline, std::function<void()> fire)
        : timer_(io, deadline) {
        // A cancelled wait still runs this handler, with an error set, and the check keeps fire
        // from being called. The handler owns fire and uses nothing of the alarm, which may be
        // gone by then.
        timer_.async_wait([fire = std::move(fire)](const std::error_code& error) {
            if (!error) fire();
        });
    }
    ~SteadyAlarm() override { timer_.cancel(); }

  private:
    asio::steady_timer timer_;
};

}  // namespace

std::unique_ptr<LinkAlarm> SteadyLinkClock::alarm(time_point deadline, std::function<void()> fire) {
    return std::make_unique<SteadyAlarm>(io_, deadline, std::move(fire));
}

}  // namespace tarvolen
