#pragma once
// A clock that only moves when the test says so. Advancing it runs the runtime until idle,
// fires each alarm at its own instant in deadline order, and runs the runtime again, so
// that timers behave as with real time without any test sleeping.

#include <asio/io_context.hpp>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>

#include "app/connection/link_clock.hpp"

namespace tarvolen::testing {

class FakeClock final : public LinkClock {
  public:
    explicit FakeClock(asio::io_context& io) : io_(io) {}

    time_point now() const override { return now_; }

    std::unique_ptr<LinkAlarm> alarm(time_point deadline, std::function<void()> fire) override {
        auto entry = std::make_shared<Entry>(Entry{deadline, std::move(fire)});
        alarms_.push_back(entry);
        return std::make_unique<Token>(entry);
    }

    // Whether the runtime waits for an alarm.
    bool waiting() const {
        return std::any_of(alarms_.begin(), alarms_.end(),
                           [](const auto& a) { return !a.expired(); });
    }

    // Runs every handler that is ready, until none is.
    void settle() {
        for (;;) {
            io_.restart();
            if (io_.poll() == 0) break;
        }
    }

    void advance(duration step) {
        const time_point target = now_ + step;
        for (;;) {
            settle();
            std::erase_if(alarms_, [](const auto& a) { return a.expired(); });
            std::shared_ptr<Entry> next;
            for (const auto& weak : alarms_) {
                auto a = weak.lock();
                if (a && a->deadline <= target && (!next || a->deadline < next->deadline)) next = a;
            }
            if (!next) break;
            now_ = std::max(now_, next->deadline);
            std::erase_if(alarms_, [&](const auto& a) { return a.lock() == next; });
            next->fire();
        }
        now_ = target;
        settle();
    }

    // Moves the clock at once, as if the runtime had been busy, then fires what is due.
    void jump(duration step) {
        const time_point target = now_ + step;
        now_ = target;
        advance(duration::zero());
    }

  private:
    struct Entry {
        time_point deadline;
        std::function<void()> fire;
    };
    struct Token final : LinkAlarm {
        explicit Token(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        std::shared_ptr<Entry> entry;
    };

    asio::io_context& io_;
    time_point now_ = time_point{} + std::chrono::hours(1);
    std::list<std::weak_ptr<Entry>> alarms_;
};

}  // namespace tarvolen::testing
