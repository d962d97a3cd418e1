#pragma once
// The app context as other threads see it: a handle through which they wake the window
// host's event loop. The window host gives the context its waker; until then, and after
// the app has ended, there is nothing to wake.

#include <memory>
#include <utility>

namespace vorla {

// What actually wakes the event loop; the window host provides it.
class ContextWaker {
  public:
    virtual ~ContextWaker() = default;
    // Hands on the empty wake request. True when the app has ended and nothing will wake.
    virtual bool wake() = 0;
};

// A copyable handle; every copy reaches the same waker. Callable from any thread.
class Context {
  public:
    Context() = default;
    explicit Context(std::shared_ptr<ContextWaker> waker) : waker_(std::move(waker)) {}

    // Asks the event loop to run the app's update hook soon. True when the app has ended
    // (the request is dropped), false when the request was handed on.
    bool wake() const { return waker_ == nullptr || waker_->wake(); }

  private:
    std::shared_ptr<ContextWaker> waker_;
};

}  // namespace vorla
