#pragma once
// The stop of every update request, set once when the app ends. Besides the flag it keeps a
// descriptor that turns readable at the stop, so that a transfer waiting on its sockets wakes
// at once instead of at its next time-out.

#include <atomic>

namespace tarvolen {

class UpdateStop {
  public:
    UpdateStop();
    ~UpdateStop();
    UpdateStop(const UpdateStop&) = delete;
    UpdateStop& operator=(const UpdateStop&) = delete;

    // From any thread; further calls change nothing.
    void request();
    bool requested() const { return requested_.load(std::memory_order_acquire); }
    // Readable from the stop on; -1 when the system gave none, and then only the flag tells.
    int descriptor() const { return descriptor_; }

  private:
    std::atomic<bool> requested_{false};
    int descriptor_ = -1;
};

}  // namespace tarvolen
