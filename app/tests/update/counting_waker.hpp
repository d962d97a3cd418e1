#pragma once
// A context whose wake-ups are counted, so that a test can wait for an update thread's one
// event without sleeping: the thread sends, then wakes.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "vorla-app/context_handle.hpp"

namespace tarvolen::testing {

struct Wakes {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    int seen() {
        std::lock_guard lock(mutex);
        return count;
    }

    bool wait_for(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count >= n; });
    }
};

struct CountingWaker final : vorla::ContextSender {
    explicit CountingWaker(std::shared_ptr<Wakes> w, bool ended = false) : wakes(std::move(w)), gone(ended) {}
    bool send(vorla::ContextRequest) override {
        std::lock_guard lock(wakes->mutex);
        ++wakes->count;
        wakes->changed.notify_all();
        return gone;
    }
    std::shared_ptr<Wakes> wakes;
    bool gone;
};

}  // namespace tarvolen::testing
