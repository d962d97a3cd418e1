/*
 * Wakes one waiting coroutine by cancelling a timer that is set never to expire. A flag beside the
 * timer holds signals that find nobody waiting, and several of them merge into one wake-up.
 * Callbacks hold weak pointers, so the object must be owned by a shared_ptr.
 */
#include "app/connection/link_activity.hpp"

#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

namespace tarvolen {

LinkActivity::LinkActivity(const asio::any_io_executor& executor, LinkClock& clock)
    : park_(executor, asio::steady_timer::time_point::max()), clock_(clock) {}

void LinkActivity::signal() {
    pending_ = true;
    park_.cancel();
}

std::function<void()> LinkActivity::listener() {
    return [executor = park_.get_executor(), self = weak_from_this()] {
        // The weak pointer is locked inside the posted handler, so other threads never touch the
        // activity itself.
        asio::post(executor, [self] {
            if (auto activity = self.lock()) activity->signal();
        });
    };
}

asio::awaitable<void> LinkActivity::wait(std::optional<LinkClock::time_point> deadline) {
    if (pending_ || (deadline && clock_.now() >= *deadline)) {
        pending_ = false;
        co_return;
    }
    // Lives until this call returns, so a wait that a signal ends early drops its alarm.
    std::unique_ptr<LinkAlarm> alarm;
    if (deadline) {
        alarm = clock_.alarm(*deadline, [self = weak_from_this()] {
            if (auto activity = self.lock()) activity->signal();
        });
    }
    park_.expires_at(asio::steady_timer::time_point::max());
    std::error_code cancelled;
    // Cancellation is the normal wake-up, so its error code is captured and not thrown.
    co_await park_.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
    pending_ = false;
}

}  // namespace tarvolen
