#pragma once
// ContextHandle: the app context as other threads see it. A handle is live (it shares the
// event loop's sender) or empty; an empty handle, like a live one after the loop has
// closed, answers that the app has ended. Copies are cheap and usable from any thread.

#include <cstdint>
#include <memory>
#include <utility>

namespace vorla {

// What a handle carries to the event loop. No clipboard watcher runs on this platform, so
// a wake-up is the only request there is.
struct ContextRequest {
    enum class Kind : std::uint8_t { wake };

    Kind kind = Kind::wake;
};

// The event loop's thread-safe way in; the window host provides it.
class ContextSender {
  public:
    virtual ~ContextSender() = default;
    // Delivers the request. True when the loop has closed and the request was dropped.
    virtual bool send(ContextRequest request) = 0;
};

class ContextHandle {
  public:
    ContextHandle() = default;
    explicit ContextHandle(std::shared_ptr<ContextSender> sender) : sender_(std::move(sender)) {}

    // True (`ended`) when nothing will ever receive the request; it is then dropped.
    bool send(ContextRequest request) const { return sender_ == nullptr || sender_->send(request); }
    // Asks the event loop to run the app's update hook and a frame soon.
    bool wake() const { return send(ContextRequest{}); }

  private:
    std::shared_ptr<ContextSender> sender_;
};

}  // namespace vorla
