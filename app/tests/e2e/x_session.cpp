/*
 * Talks to the X server over one Xlib connection to find windows by title, read their pixels, ask
 * them to close and collect key events. The connection is made once in open(), and the other
 * methods share its Display. Windows travel as plain ids that can go stale between two calls, so a
 * lookup on a vanished window gives an empty result. Key events arrive only for windows passed to
 * watch_keys() first, and watched_keys() then drains them.
 */
#include "app/tests/e2e/x_session.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <vector>

namespace tarvolen::e2e {

// Held through a unique_ptr, so moving an XSession hands the display over and it is closed once.
// The display stays null when opening fails, hence the check.
struct XSession::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

std::optional<std::string> window_title(Display* display, Window window) {
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so a title is cut after 4096 bytes.
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        std::string title(reinterpret_cast<const char*>(data), count);
        XFree(data);
        // A property of another type comes back with that type and no items, so the older WM_NAME
        // is tried next. The data is freed before this test, on both paths.
        if (type == utf8) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return std::nullopt;
}

bool is_viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Walks depth first, parent before children, and goes on below a match, so nested windows with the
// same title are found too. A window without a title equals no string.
void search(Display* display, Window window, std::string_view title, std::vector<std::uint64_t>& found) {
    if (window_title(display, window) == title && is_viewable(display, window)) found.push_back(window);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) search(display, children[i], title, found);
    if (children) XFree(children);
}

// An X error (a window gone between two requests) fails that request, never the test run.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Scales one colour field to 0..255 whatever its width: with mask 0xF800 the shift is 11 and the
// maximum 31, so a field of 16 gives 16 * 255 / 31 = 131. A zero mask returns early, as it would
// divide by zero.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long bits = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / bits);
}

}  // namespace

XSession::XSession(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
XSession::XSession(XSession&&) noexcept = default;
XSession& XSession::operator=(XSession&&) noexcept = default;
XSession::~XSession() = default;

std::expected<XSession, std::string> XSession::open() {
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display) return std::unexpected("cannot open the X display named by DISPLAY");
    // The handler holds for the whole process. Xlib's default one would exit on the first error.
    XSetErrorHandler(ignore_error);
    return XSession(std::move(connection));
}

std::optional<std::uint64_t> XSession::find_window(std::string_view title) {
    const std::vector<std::uint64_t> found = find_windows(title);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<std::uint64_t> XSession::find_windows(std::string_view title) {
    std::vector<std::uint64_t> found;
    Display* display = connection_->display;
    search(display, DefaultRootWindow(display), title, found);
    return found;
}

// The position is relative to the parent window, not necessarily to the screen.
std::optional<WindowGeometry> XSession::geometry(std::uint64_t window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(connection_->display, window, &attributes)) return std::nullopt;
    return WindowGeometry{.x = attributes.x,
                          .y = attributes.y,
                          .width = static_cast<std::uint32_t>(attributes.width),
                          .height = static_cast<std::uint32_t>(attributes.height)};
}

std::optional<vorla::ReadbackImage> XSession::capture(std::uint64_t window) {
    const auto size = geometry(window);
    if (!size) return std::nullopt;
    return capture(window, {.x = 0, .y = 0, .width = size->width, .height = size->height});
}

std::optional<vorla::ReadbackImage> XSession::capture(std::uint64_t window,
                                                      const WindowGeometry& part) {
    Display* display = connection_->display;
    // XGetImage fails with an error on a window that is not viewable.
    if (!is_viewable(display, window)) return std::nullopt;
    XImage* image =
        XGetImage(display, window, part.x, part.y, part.width, part.height, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    vorla::ReadbackImage out{.width = part.width, .height = part.height, .rgba = {}};
    out.rgba.resize(std::size_t{part.width} * part.height * 4);
    std::size_t at = 0;
    for (std::uint32_t y = 0; y < part.height; ++y) {
        for (std::uint32_t x = 0; x < part.width; ++x) {
            const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
            out.rgba[at++] = channel(pixel, image->red_mask);
            out.rgba[at++] = channel(pixel, image->green_mask);
            out.rgba[at++] = channel(pixel, image->blue_mask);
            out.rgba[at++] = 255;
        }
    }
    XDestroyImage(image);
    return out;
}

void XSession::request_close(std::uint64_t window) {
    Display* display = connection_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // No reply is awaited here, so without the flush the message could stay in Xlib's buffer.
    XFlush(display);
}

void XSession::watch_keys(std::uint64_t window) {
    XSelectInput(connection_->display, window, KeyPressMask | KeyReleaseMask);
    // Waits until the server has handled the selection, so keys sent after this returns are not
    // missed.
    XSync(connection_->display, False);
}

std::vector<KeyStamp> XSession::watched_keys() {
    Display* display = connection_->display;
    // The round trip brings in events the server has already sent; False keeps them queued.
    // XPending then keeps XNextEvent from blocking on an empty queue.
    XSync(display, False);
    std::vector<KeyStamp> keys;
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        keys.push_back({.pressed = event.type == KeyPress,
                        .keycode = event.xkey.keycode,
                        .time_ms = static_cast<std::uint32_t>(event.xkey.time)});
    }
    return keys;
}

}  // namespace tarvolen::e2e
