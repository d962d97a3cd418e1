#pragma once
// The benchmarks' own connection to the program's window on the X display: the server's
// times of the input the window gets, the pointer moved, and raw grabs of a part of the
// window, compared byte for byte. The server's clock is the monotonic one, as ours is, so its
// times are placed on our clock. A click goes to the program alone (the server grabs the
// pointer for it at the press): its time comes from the input extension's raw events, which
// reach every client that asks for them. Xlib stays in the source.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/tests/e2e/x_session.hpp"

namespace tarvolen::benchmarks {

class WindowWatch {
  public:
    using Clock = std::chrono::steady_clock;

    explicit WindowWatch(std::uint64_t window);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Whether the display opened and its server sends raw events.
    bool open() const;

    std::vector<char> grab(const e2e::WindowGeometry& part);
    // The pointer to window pixel (x, y), as a user's hand would move it.
    void move_pointer(int x, int y);

    enum class Input { key_press, button_release, pointer_move };
    // The instant of the last input of that kind since it was last asked for, on our clock (of
    // a key, its first press: a key held down repeats its press until it is let go); `sent`
    // when none came or the server's time lies before it (a server on another clock).
    Clock::time_point last(Input kind, Clock::time_point sent);
    // Forgets every input so far.
    void drop_events();

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    // The server's millisecond time of the last input of each kind (the first key press), none
    // once asked for.
    std::optional<std::uint32_t> times_[3];

    void take_events();
};

}  // namespace tarvolen::benchmarks
