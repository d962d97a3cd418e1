#pragma once
// The end of a detached thread as its starter sees it. The thread marks its end as its
// last step; the starter's `ThreadEndWait` waits a bounded time for that mark when it goes,
// so that the process does not exit under a thread still cleaning up (a linked cube being
// disconnected) and, should the thread hang, exits anyway.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace tarvolen {

class ThreadEnd {
  public:
    void mark() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    // True once marked, false when the limit passed first.
    bool wait_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return ended_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

// Declared before what tells the thread to finish (its channel ends), so that those go
// first and this then waits for the end they bring about.
class ThreadEndWait {
  public:
    static constexpr std::chrono::milliseconds limit{2000};

    ThreadEndWait() = default;
    explicit ThreadEndWait(std::shared_ptr<ThreadEnd> end) : end_(std::move(end)) {}
    ThreadEndWait(ThreadEndWait&&) noexcept = default;
    ThreadEndWait& operator=(ThreadEndWait&&) noexcept = default;
    ~ThreadEndWait() {
        if (end_) end_->wait_for(limit);
    }

  private:
    std::shared_ptr<ThreadEnd> end_;
};

}  // namespace tarvolen
