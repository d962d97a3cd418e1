/*
 * Records when input reached one X window and turns the server's event times into instants on the
 * steady clock. The constructor selects key, motion and raw button events on its own display
 * connection, where they queue until an instant is asked for or events are dropped. Either call
 * drains the queue into one time slot per kind of input, and asking also empties the slot it read.
 * The other methods use the display unchecked, so `open()` must be true first.
 */
#include "bench/app/window_watch.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <optional>
#include <utility>

namespace tarvolen::benchmarks {

using namespace std::chrono_literals;

struct WindowWatch::Connection {
    Display* display = nullptr;
    Window window = 0;
    int input_opcode = -1;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

WindowWatch::WindowWatch(std::uint64_t window) : connection_(std::make_unique<Connection>()) {
    Connection& c = *connection_;
    c.display = XOpenDisplay(nullptr);
    if (!c.display) return;
    c.window = window;
    // Key presses and pointer moves reach every client that asks; button presses go to one.
    XSelectInput(c.display, c.window, KeyPressMask | PointerMotionMask);
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (XQueryExtension(c.display, "XInputExtension", &c.input_opcode, &event, &error) &&
        XIQueryVersion(c.display, &major, &minor) == Success) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonRelease);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(c.display, DefaultRootWindow(c.display), &mask, 1);
    } else {
        // With -1, open() is false and no generic event matches in take_events(), which still
        // records keys and motion.
        c.input_opcode = -1;
    }
    // Waits until the server has handled the selections, so input that follows the constructor is
    // reported.
    XSync(c.display, False);
}

WindowWatch::~WindowWatch() = default;

bool WindowWatch::open() const {
    return connection_->display && connection_->input_opcode >= 0;
}

std::vector<char> WindowWatch::grab(const e2e::WindowGeometry& part) {
    std::vector<char> pixels;
    XImage* image = XGetImage(connection_->display, connection_->window, part.x, part.y, part.width,
                              part.height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.assign(image->data, image->data + std::size_t(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

void WindowWatch::move_pointer(int x, int y) {
    XWarpPointer(connection_->display, 0, connection_->window, 0, 0, 0, 0, x, y);
    XFlush(connection_->display);
}

void WindowWatch::take_events() {
    Display* display = connection_->display;
    // Brings in the events the server has already generated; False keeps them queued for the loop
    // below.
    XSync(display, False);
    const auto keep = [&](Input kind, Time time) {
        times_[static_cast<int>(kind)] = static_cast<std::uint32_t>(time);
    };
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        // The server repeats a held key's press: a press after the first is no input.
        if (event.type == KeyPress && !times_[static_cast<int>(Input::key_press)])
            keep(Input::key_press, event.xkey.time);
        if (event.type == MotionNotify) keep(Input::pointer_move, event.xmotion.time);
        if (event.type == GenericEvent && event.xcookie.extension == connection_->input_opcode &&
            XGetEventData(display, &event.xcookie)) {
            if (event.xcookie.evtype == XI_RawButtonRelease)
                keep(Input::button_release,
                     static_cast<const XIRawEvent*>(event.xcookie.data)->time);
            XFreeEventData(display, &event.xcookie);
        }
    }
}

WindowWatch::Clock::time_point WindowWatch::last(Input kind, Clock::time_point sent) {
    take_events();
    const std::optional<std::uint32_t> time =
        std::exchange(times_[static_cast<int>(kind)], std::nullopt);
    if (!time) return sent;
    const auto now = Clock::now();
    const auto now_ms = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    // The 32-bit subtraction survives a wrap of the millisecond counter: 5 now and 4294967290 then
    // give 11 ms. A server time ahead of ours comes out negative.
    const auto ago = std::chrono::milliseconds(static_cast<std::int32_t>(now_ms - *time));
    // The 5 ms of slack absorb the cutting to whole milliseconds: an input placed 3 ms before
    // `sent` is kept, one 7 ms before gives `sent`.
    if (ago < 0ms || now - ago < sent - 5ms) return sent;
    return now - ago;
}

void WindowWatch::drop_events() {
    // Reads what is still queued first, or the next last() would take it for new input.
    take_events();
    for (auto& time : times_)
        time.reset();
}

}  // namespace tarvolen::benchmarks
