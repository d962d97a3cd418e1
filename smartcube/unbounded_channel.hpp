#pragma once
// An unbounded, ordered channel between threads. Sending never blocks and never waits for
// the receiver; the receiver takes what is there without blocking and can name a listener
// that is told whenever something arrives or the last sender goes, so that an async task
// can wait for it.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvolen {

namespace channel_detail {

template <class T>
struct State {
    std::mutex mutex;
    std::deque<T> items;
    std::size_t senders = 1;
    bool receiver_alive = true;
    std::function<void()> listener;  // called under the lock; must not call back in
};

}  // namespace channel_detail

template <class T>
class ChannelSender {
  public:
    ChannelSender() = default;
    explicit ChannelSender(std::shared_ptr<channel_detail::State<T>> state)
        : state_(std::move(state)) {}
    ChannelSender(const ChannelSender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    ChannelSender(ChannelSender&& other) noexcept : state_(std::move(other.state_)) {}
    ChannelSender& operator=(ChannelSender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~ChannelSender() { reset(); }

    // False when the receiving end is gone; the value is dropped then.
    bool send(T value) const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        if (!state_->receiver_alive) return false;
        state_->items.push_back(std::move(value));
        if (state_->listener) state_->listener();
        return true;
    }

    // Drops this end; when it was the last sender, the receiver sees the channel closed.
    void reset() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0 && state_->listener) state_->listener();
        }
        state_.reset();
    }

  private:
    std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class ChannelReceiver {
  public:
    ChannelReceiver() = default;
    explicit ChannelReceiver(std::shared_ptr<channel_detail::State<T>> state)
        : state_(std::move(state)) {}
    ChannelReceiver(ChannelReceiver&&) noexcept = default;
    ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
        if (this != &other) {
            reset();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~ChannelReceiver() { reset(); }

    // The oldest value not taken yet, or none when there is nothing now.
    std::optional<T> try_receive() {
        if (!state_) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        if (state_->items.empty()) return std::nullopt;
        T value = std::move(state_->items.front());
        state_->items.pop_front();
        return value;
    }

    // True when every sender is gone and every value has been taken.
    bool closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->items.empty();
    }

    // `listener` runs on the sending thread whenever a value arrives or the last sender
    // goes; it must be quick (typically a post to the receiver's executor).
    void set_listener(std::function<void()> listener) {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->listener = std::move(listener);
    }

    // Drops this end: later sends fail, and the listener is never called again.
    void reset() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->items.clear();
            state_->listener = nullptr;
        }
        state_.reset();
    }

  private:
    std::shared_ptr<channel_detail::State<T>> state_;
};

// A new channel's two ends.
template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> unbounded_channel() {
    auto state = std::make_shared<channel_detail::State<T>>();
    return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace tarvolen
