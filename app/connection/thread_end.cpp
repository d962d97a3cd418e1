/*
 * Gives a starter a time-limited wait for its thread, which std::thread::join does not offer. Both
 * sides share the flag through a shared_ptr, so a detached thread can still mark its end after the
 * starter's wait is gone.
 */
#include "app/connection/thread_end.hpp"

#include <condition_variable>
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
    bool wait_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so an earlier mark is seen at once and a
        // spurious wake-up does not count.
        return changed_.wait_for(lock, limit, [this] { return ended_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

std::shared_ptr<ThreadEnd> make_thread_end() { return std::make_shared<ThreadEnd>(); }

void mark_thread_end(ThreadEnd& end) { end.mark(); }

ThreadEndWait::ThreadEndWait(std::shared_ptr<ThreadEnd> end, std::thread thread)
    : end_(std::move(end)), thread_(std::move(thread)) {}

ThreadEndWait& ThreadEndWait::operator=(ThreadEndWait&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread would terminate the process, so the old thread is
        // joined or detached first.
        finish();
        end_ = std::move(other.end_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

ThreadEndWait::~ThreadEndWait() { finish(); }

void ThreadEndWait::finish() {
    // A default-made or moved-from wait has no end and no joinable thread, so it returns at once.
    const bool ended = !end_ || end_->wait_for(limit);
    if (!thread_.joinable()) return;
    // The mark is the thread's last step, so the join takes no longer than its return.
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

}  // namespace tarvolen
