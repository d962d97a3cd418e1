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
    void wait_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [this] { return ended_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

std::shared_ptr<ThreadEnd> make_thread_end() { return std::make_shared<ThreadEnd>(); }

void mark_thread_end(ThreadEnd& end) { end.mark(); }

ThreadEndWait::ThreadEndWait(std::shared_ptr<ThreadEnd> end) : end_(std::move(end)) {}

ThreadEndWait::~ThreadEndWait() {
    if (end_) end_->wait_for(limit);
}

}  // namespace tarvolen
