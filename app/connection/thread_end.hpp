#pragma once
// The end of a background thread as its starter sees it. The thread marks its end as its
// last step; the starter's `ThreadEndWait` waits a bounded time for that mark when it goes,
// so that the process does not exit under a thread still cleaning up (a linked cube being
// disconnected). A thread that marked its end is joined, so nothing of it runs on into the
// process's exit; one that hangs is let go, and the process exits anyway.

#include <chrono>
#include <memory>
#include <thread>

namespace tarvolen {

class ThreadEnd;

// Made with the thread; the thread keeps the mark, its starter the wait.
std::shared_ptr<ThreadEnd> make_thread_end();
// The thread's last step.
void mark_thread_end(ThreadEnd& end);

// Declared before what tells the thread to finish (its channel ends), so that those go
// first and this then waits for the end they bring about.
class ThreadEndWait {
  public:
    static constexpr std::chrono::milliseconds limit{2000};

    ThreadEndWait() = default;
    ThreadEndWait(std::shared_ptr<ThreadEnd> end, std::thread thread);
    ThreadEndWait(ThreadEndWait&&) noexcept = default;
    // Finishes the wait for its own thread first.
    ThreadEndWait& operator=(ThreadEndWait&& other) noexcept;
    ~ThreadEndWait();

  private:
    void finish();

    std::shared_ptr<ThreadEnd> end_;
    std::thread thread_;
};

}  // namespace tarvolen
