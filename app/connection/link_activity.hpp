#pragma once
// Something for the connection task to wait on: the command channel, a notification stream
// or a deadline. Sources signal it; the task then looks at each of them again. A signal
// that comes while nobody waits is kept for the next wait, so none is lost.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

#include <functional>
#include <memory>
#include <optional>

#include "app/connection/link_clock.hpp"

namespace tarvolen {

class LinkActivity : public std::enable_shared_from_this<LinkActivity> {
  public:
    LinkActivity(const asio::any_io_executor& executor, LinkClock& clock);

    // On the Bluetooth thread.
    void signal();
    // A signal callable from any thread: it posts to the Bluetooth thread.
    std::function<void()> listener();

    // Returns after a signal, or once `deadline` has come; at once if a signal is pending.
    asio::awaitable<void> wait(std::optional<LinkClock::time_point> deadline);

    LinkClock& clock() { return clock_; }

  private:
    asio::steady_timer park_;
    LinkClock& clock_;
    bool pending_ = false;
};

}  // namespace tarvolen
