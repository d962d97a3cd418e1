#pragma once
// The end-to-end tests' view of the X server: finding the program's window by its title,
// reading what it shows and closing it as a window manager would. Xlib stays in the source.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-render/readback.hpp"

namespace tarvolen::e2e {

// A key event the X server delivered to a watched window, with the server's time of it.
struct KeyStamp {
    bool pressed = false;
    std::uint32_t keycode = 0;
    std::uint32_t time_ms = 0;
};

struct WindowGeometry {
    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class XSession {
public:
    // The display named by $DISPLAY.
    static std::expected<XSession, std::string> open();

    XSession(XSession&&) noexcept;
    XSession& operator=(XSession&&) noexcept;
    ~XSession();

    // A mapped window whose title is `title`, searched through the whole tree.
    std::optional<std::uint64_t> find_window(std::string_view title);
    // Every mapped window whose title is `title`.
    std::vector<std::uint64_t> find_windows(std::string_view title);
    std::optional<WindowGeometry> geometry(std::uint64_t window);
    // The window's pixels, RGBA top row first; none while it is unmapped or gone.
    std::optional<vorla::ReadbackImage> capture(std::uint64_t window);
    // The same of a part of it, in window pixels (which must lie inside the window).
    std::optional<vorla::ReadbackImage> capture(std::uint64_t window, const WindowGeometry& part);
    // A WM_DELETE_WINDOW client message, the close button of a window manager.
    void request_close(std::uint64_t window);
    // From now on the key events delivered to `window` are copied to this connection too.
    void watch_keys(std::uint64_t window);
    // The watched key events that arrived since the last call, in order.
    std::vector<KeyStamp> watched_keys();

private:
    struct Connection;
    explicit XSession(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace tarvolen::e2e
