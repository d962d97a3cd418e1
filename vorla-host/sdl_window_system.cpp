/*
 * Puts SDL2's windows, event queue and cursors behind the host's window interface and turns what
 * SDL queues into neutral records. wait_events drains SDL through take_event into the caller's
 * vector and sleeps in wait_for_input while nothing came of it. Windows travel as SDL window ids,
 * looked up anew by window_of at each use, while input_windows_ and hit_testers_ keep per id what
 * SDL does not. The senders given to other threads touch the shared Loop, which stores their
 * answers under its mutex and posts an event for them. create must come first, and the senders are
 * closed before SDL ends.
 */
#include "vorla-host/sdl_window_system.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
// X11's headers name a constant so; the framework's shape type has the name.
#undef CursorShape

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <span>
#include <string>

#include "vorla-host/sdl_cursor.hpp"
#include "vorla-host/sdl_input.hpp"
#include "vorla-host/wait_time.hpp"
#include "vorla-render/rgba_image.hpp"
#include "vorla-render/sdl_window_surface.hpp"
#include "vorla-ui/base/wipe_bytes.hpp"

namespace vorla {

namespace {

// Set by the first create and not cleared again, so neither a failed start nor the system's end
// lets a second one be made.
std::atomic<bool> system_made = false;

// Travels in the event's user code. Only wake is told apart when the event is taken: either of the
// others drains both deques.
enum class PostedKind : Sint32 { wake = 0, file_chosen = 1, access = 2 };

// Owns an icon's pixels together with the surface over them. SDL does not copy the pixels of a
// surface made from a buffer, so they must live as long as the surface does.
struct SdlIcon {
    std::vector<std::uint8_t> pixels;
    SDL_Surface* surface = nullptr;

    SdlIcon() = default;
    SdlIcon(const SdlIcon&) = delete;
    SdlIcon& operator=(const SdlIcon&) = delete;
    // The body runs before the members are destroyed, so the surface goes while its pixels still
    // exist.
    ~SdlIcon() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

// Null once the window is destroyed. A key can outlive its window, so callers check the result
// before use.
SDL_Window* window_of(WindowKey key) { return SDL_GetWindowFromID(static_cast<Uint32>(key)); }

// Typed and composed text may be a password's: the event's copies are zero-filled once taken,
// and a long composition's own buffer before SDL frees it.
void wipe_event_text(SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            wipe_bytes(std::as_writable_bytes(std::span(event.text.text)));
            return;
        case SDL_TEXTEDITING:
            wipe_bytes(std::as_writable_bytes(std::span(event.edit.text)));
            return;
        case SDL_TEXTEDITING_EXT:
            if (event.editExt.text == nullptr) return;
            wipe_bytes(std::as_writable_bytes(std::span(event.editExt.text, std::strlen(event.editExt.text))));
            SDL_free(event.editExt.text);
            // SDL leaves freeing this buffer to the program; null makes a second call return early
            // instead of freeing it again.
            event.editExt.text = nullptr;
            return;
        default:
            return;
    }
}

// The server's time of an X input event; none for other events and other systems.
std::optional<std::uint32_t> x11_input_time(const SDL_SysWMmsg& message) {
    // msg is a union whose valid member follows subsystem, so the X event may be read only after
    // this check.
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = message.msg.x11.event;
    switch (x.type) {
        case KeyPress:
        case KeyRelease: return static_cast<std::uint32_t>(x.xkey.time);
        case ButtonPress:
        case ButtonRelease: return static_cast<std::uint32_t>(x.xbutton.time);
        case MotionNotify: return static_cast<std::uint32_t>(x.xmotion.time);
        case EnterNotify:
        case LeaveNotify: return static_cast<std::uint32_t>(x.xcrossing.time);
        default: return std::nullopt;
    }
}

// A resize zone carries an index into the table, which runs top, bottom, left, right, then the
// corners: edge 0 gives RESIZE_TOP and edge 4 RESIZE_TOPLEFT. An index of 8 or more counts as
// ordinary window area rather than reading past the table.
SDL_HitTestResult hit_result(const HitZone& zone) {
    static constexpr SDL_HitTestResult edges[] = {
        SDL_HITTEST_RESIZE_TOP,     SDL_HITTEST_RESIZE_BOTTOM,   SDL_HITTEST_RESIZE_LEFT,
        SDL_HITTEST_RESIZE_RIGHT,   SDL_HITTEST_RESIZE_TOPLEFT,  SDL_HITTEST_RESIZE_TOPRIGHT,
        SDL_HITTEST_RESIZE_BOTTOMLEFT, SDL_HITTEST_RESIZE_BOTTOMRIGHT};
    switch (zone.kind) {
        case HitZone::title_bar:
            return SDL_HITTEST_DRAGGABLE;
        case HitZone::resize:
            return zone.edge < 8 ? edges[zone.edge] : SDL_HITTEST_NORMAL;
        case HitZone::normal:
            break;
    }
    return SDL_HITTEST_NORMAL;
}

// Xlib's own handler ends the process over any failed request, as when one meets a window
// the server has just destroyed: here a failed request fails alone, and the first is logged.
int log_x_error(Display* display, XErrorEvent* error) {
    static std::atomic<bool> logged = false;
    // exchange returns the earlier value, so one failure alone gets past this line, even with
    // failures on several threads.
    if (logged.exchange(true)) return 0;
    char what[160] = {};
    XGetErrorText(display, error->error_code, what, sizeof what);
    // The error database files core requests under their number as text. The number is also passed
    // as the default, so a code without an entry, say 140, is printed as "140".
    const std::string code = std::to_string(error->request_code);
    char request[80] = {};
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), code.c_str(), request, sizeof request);
    std::fprintf(stderr, "vorla-host: an X request failed, the run goes on (later failures are not logged): %s in %s\n",
                 what, request);
    return 0;
}

// Drawable width over window width: 800 points with a 1200 pixel drawable give 1.5. A zero width
// on either side gives 1.0, so the result is above zero.
float window_scale(SDL_Window* window) {
    int w = 0;
    int h = 0;
    int drawable_w = 0;
    int drawable_h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
    return w > 0 && drawable_w > 0 ? static_cast<float>(drawable_w) / static_cast<float>(w) : 1.0f;
}

}  // namespace

// The loop's shared end: alive until the senders close, and the dialog answers waiting
// for the loop to take them.
// A wake-up already queued and not yet taken by the loop makes no second event, so any number
// of threads waking it keep at most one in SDL's queue.
// The loop sleeps on its own, never in SDL's wait: SDL wakes that wait with an X event sent to
// its newest window, a request that fails once that window is destroyed. Posting threads wake
// it through an eventfd instead.
struct SdlWindowSystem::Loop final : ContextSender, FileChosenSender, AccessSender {
    // Filled in by create once SDL has given out a type; push stamps it on its events and
    // take_event knows them by it.
    Uint32 event_type = 0;
    int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex mutex;
    // Read and cleared under the mutex, so no sender is halfway through a push when close_senders
    // returns.
    bool alive = true;
    // Atomic because take_event clears it without taking the mutex.
    std::atomic<bool> wake_queued = false;
    std::deque<FileChosen> chosen;
    std::deque<SystemEvent::Access> access;

    ~Loop() override {
        if (wake_fd >= 0) ::close(wake_fd);
    }
    // Queues the SDL event first and only then makes the eventfd readable, so a loop woken by it
    // finds the event on its next poll. False when SDL did not take the event, as with a full
    // queue; the eventfd is then left alone.
    bool push(PostedKind kind) {
        SDL_Event event{};
        event.type = event_type;
        event.user.code = static_cast<Sint32>(kind);
        if (SDL_PushEvent(&event) != 1) return false;
        const std::uint64_t one = 1;
        // A full counter is a wake-up already pending.
        [[maybe_unused]] const ssize_t written = ::write(wake_fd, &one, sizeof one);
        return true;
    }
    // One read returns the whole counter and sets it to zero, so three writes since the last sleep
    // cost one read. Without it poll would find the descriptor ready again at once and the loop
    // would spin.
    void take_wakes() {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = ::read(wake_fd, &count, sizeof count);
    }
    // True means the wake-up will not reach the loop, because the senders are closed or SDL
    // refused the event. The request itself is not stored: the loop learns just that there was
    // one.
    bool send(ContextRequest) override {
        const std::lock_guard lock(mutex);
        if (!alive) return true;
        // A wake-up still in SDL's queue covers this one too: of three sends before the loop takes
        // the event, the first pushes and the other two return here.
        if (wake_queued.exchange(true)) return false;
        if (push(PostedKind::wake)) return false;
        // Nothing was queued, so the flag must fall again; left set, it would make later sends
        // return without an event.
        wake_queued = false;
        return true;
    }
    bool post(FileChosen answer) override {
        const std::lock_guard lock(mutex);
        if (!alive) return true;
        // Stored before its event is pushed, and both under the mutex, so the loop cannot take the
        // event and miss the answer.
        chosen.push_back(std::move(answer));
        return !push(PostedKind::file_chosen);
    }
    void post(SystemEvent::Access event) override {
        const std::lock_guard lock(mutex);
        if (!alive) return;
        access.push_back(std::move(event));
        // A move can leave characters behind, for instance those of a short string kept inside the
        // object, so the source is wiped after it was moved from.
        wipe_access_text(event);
        push(PostedKind::access);
    }
};

SdlWindowSystem::SdlWindowSystem() : loop_(std::make_shared<Loop>()) {}

// The order matters: hints go before SDL_Init, and the event type is registered before a sender
// can be handed out, since push needs it. Failures come back as text and leave no system.
std::expected<std::unique_ptr<SdlWindowSystem>, std::string> SdlWindowSystem::create() {
    if (system_made.exchange(true)) return std::unexpected(std::string("an event loop was made before in this process"));
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Touch reaches the Ui as touch, never also as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Compositions longer than SDL_TEXTEDITING's 32 bytes arrive whole, as SDL_TEXTEDITING_EXT.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Before SDL's video: SDL's own handler passes errors on to the one it found, and puts it
    // back when it ends.
    XInitThreads();
    XSetErrorHandler(log_x_error);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::unexpected(std::string("SDL_Init: ") + SDL_GetError());
    std::unique_ptr<SdlWindowSystem> system(new SdlWindowSystem());
    if (system->loop_->wake_fd < 0) {
        SDL_Quit();
        return std::unexpected(std::string("eventfd: ") + std::strerror(errno));
    }
    system->loop_->event_type = SDL_RegisterEvents(1);
    if (system->loop_->event_type == static_cast<Uint32>(-1)) {
        SDL_Quit();
        return std::unexpected(std::string("SDL_RegisterEvents: no event type is left"));
    }
    system->instance_ = create_gpu_instance(GpuPlatform::Sdl);
    // Stays on for the run: typing on a widget that is no text field needs its text too.
    SDL_StartTextInput();
    // The X events themselves carry the times input happened at.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return system;
}

// Makes the window on the first call and reuses it later, with a new surface object over it per
// call. A failed creation leaves the pointer null, so the next call tries again.
std::expected<std::unique_ptr<Surface>, std::string> SdlWindowSystem::context_surface() {
    if (context_window_ == nullptr) {
        context_window_ = SDL_CreateWindow("vorla context", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                           SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (context_window_ == nullptr) return std::unexpected(std::string(SDL_GetError()));
        note_display(context_window_);
    }
    return std::make_unique<SdlWindowSurface>(context_window_);
}

// Senders close first, since other threads may still hold them and would push into an SDL that has
// ended. The hit-test callbacks are taken off windows still open, because the testers die with the
// members while SDL keeps raw pointers to them. SDL_Quit comes last, after the objects that need
// SDL to free them.
SdlWindowSystem::~SdlWindowSystem() {
    close_senders();
    if (context_window_ != nullptr) SDL_DestroyWindow(context_window_);
    for (auto& [key, tester] : hit_testers_)
        if (SDL_Window* window = window_of(key)) SDL_SetWindowHitTest(window, nullptr, nullptr);
    for (SDL_Cursor* cursor : cursors_)
        if (cursor != nullptr) SDL_FreeCursor(cursor);
    SDL_Quit();
}

std::expected<WindowIcon, std::string> SdlWindowSystem::make_icon(const RgbaImage& image) {
    auto icon = std::make_shared<SdlIcon>();
    icon->pixels.assign(image.pixels().begin(), image.pixels().end());
    // Four bytes a pixel and no padding: an image 64 pixels wide has a pitch of 256 bytes. RGBA32
    // names the byte order in memory, whatever the machine's endianness.
    icon->surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), static_cast<int>(image.width()),
                                                       static_cast<int>(image.height()), 32,
                                                       static_cast<int>(image.width() * 4), SDL_PIXELFORMAT_RGBA32);
    if (icon->surface == nullptr) return std::unexpected(std::string(SDL_GetError()));
    return WindowIcon{icon};
}

std::vector<Monitor> SdlWindowSystem::monitors() {
    std::vector<Monitor> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        // A display whose bounds cannot be read is left out, so a position in the list need not be
        // SDL's display index.
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // SDL2 places windows in the displays' own coordinates and knows no scale per display.
        monitors.push_back({.x = static_cast<double>(bounds.x),
                            .y = static_cast<double>(bounds.y),
                            .width = static_cast<double>(bounds.w),
                            .height = static_cast<double>(bounds.h),
                            .scale = 1.0});
    }
    return monitors;
}

// The window stays hidden until show is called. Once made it is entered in input_windows_;
// take_event drops the input of a window without an entry there.
std::expected<WindowKey, std::string> SdlWindowSystem::create_window(const WindowAttributes& attributes) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!attributes.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (attributes.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attributes.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int x = attributes.position ? attributes.position->x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y = attributes.position ? attributes.position->y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    // Rounds a logical length to whole window points within 1 to 65535: 639.6 becomes 640, 0.2
    // rounds to 0 and is raised to 1, 70000 is cut to 65535.
    const auto side = [](double logical) {
        return static_cast<int>(std::clamp(std::round(logical), 1.0, 65535.0));
    };
    SDL_Window* window = SDL_CreateWindow(attributes.title.c_str(), x, y, side(attributes.size.width),
                                          side(attributes.size.height), flags);
    if (window == nullptr) return std::unexpected(std::string(SDL_GetError()));
    if (attributes.min_size)
        SDL_SetWindowMinimumSize(window, side(attributes.min_size->width), side(attributes.min_size->height));
    // The untyped pointer is taken to be an SdlIcon, so the icon must come from this class's
    // make_icon.
    if (attributes.icon)
        SDL_SetWindowIcon(window, static_cast<const SdlIcon*>(attributes.icon->data.get())->surface);
    const auto key = static_cast<WindowKey>(SDL_GetWindowID(window));
    note_display(window);
    refresh_input_window(key);
    return key;
}

// Does nothing once a display is known. On a video driver other than X11 display_ stays null, and
// wait_for_input falls back to SDL's wait.
void SdlWindowSystem::note_display(SDL_Window* window) {
    if (display_ != nullptr) return;
    SDL_SysWMinfo info;
    // SDL reads the version to know the struct's layout and fails the call when it is not filled
    // in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        display_ = info.info.x11.display;
}

// The callback goes before its tester is erased, so SDL is not left with a pointer to a freed one.
// The map entries are erased even when the window is already gone.
void SdlWindowSystem::destroy_window(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window != nullptr) {
        SDL_SetWindowHitTest(window, nullptr, nullptr);
        SDL_DestroyWindow(window);
    }
    hit_testers_.erase(key);
    input_windows_.erase(key);
}

// The position is scaled from window points to physical pixels, while the drawable's size is
// physical already: x 100 at scale 1.5 is reported as 150. A gone window gives the default state.
WindowState SdlWindowSystem::state(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return {};
    const Uint32 flags = SDL_GetWindowFlags(window);
    WindowState state;
    state.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
    state.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    state.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // SDL's desktop-fullscreen flag contains this bit, so a window made with it is reported too.
    state.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    state.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state.foreground = state.focused;
    state.scale = window_scale(window);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    state.x = static_cast<std::int32_t>(std::lround(x * state.scale));
    state.y = static_cast<std::int32_t>(std::lround(y * state.scale));
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    state.width = static_cast<std::uint32_t>(std::max(w, 0));
    state.height = static_cast<std::uint32_t>(std::max(h, 0));
    return state;
}

PlatformWindow SdlWindowSystem::platform_window(WindowKey key) {
    PlatformWindow platform{key, std::nullopt};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_Window* window = window_of(key);
        window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        platform.x11_id = static_cast<std::uint64_t>(info.info.x11.window);
    return platform;
}

// Does nothing for a key whose window is gone, as do the short methods after it down to
// request_attention.
void SdlWindowSystem::show(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_ShowWindow(window);
}

void SdlWindowSystem::minimize(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_MinimizeWindow(window);
}

void SdlWindowSystem::maximize(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_MaximizeWindow(window);
}

void SdlWindowSystem::restore(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_RestoreWindow(window);
}

void SdlWindowSystem::raise(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_RaiseWindow(window);
}

void SdlWindowSystem::set_title(WindowKey key, const std::string& title) {
    if (SDL_Window* window = window_of(key)) SDL_SetWindowTitle(window, title.c_str());
}

void SdlWindowSystem::set_decorations(WindowKey key, bool decorations) {
    if (SDL_Window* window = window_of(key)) SDL_SetWindowBordered(window, decorations ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowSystem::request_attention(WindowKey key, bool critical) {
    if (SDL_Window* window = window_of(key))
        SDL_FlashWindow(window, critical ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_BRIEFLY);
}

// Registers the tester with SDL, or takes it off when an empty one is passed. SDL asks in window
// points, which the callback scales to physical pixels with the scale of that moment.
void SdlWindowSystem::set_hit_test(WindowKey key, HitTester tester) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return;
    if (!tester) {
        SDL_SetWindowHitTest(window, nullptr, nullptr);
        hit_testers_.erase(key);
        return;
    }
    // SDL keeps a raw pointer to the tester. Held by unique_ptr, the tester stays at its address
    // when the map grows.
    auto& stored = hit_testers_[key];
    stored = std::make_unique<HitTester>(std::move(tester));
    SDL_SetWindowHitTest(
        window,
        [](SDL_Window* at, const SDL_Point* point, void* data) {
            const float scale = window_scale(at);
            return hit_result((*static_cast<HitTester*>(data))(static_cast<float>(point->x) * scale,
                                                               static_cast<float>(point->y) * scale));
        },
        stored.get());
}

// SDL2 offers no system window menu.
void SdlWindowSystem::show_window_menu(WindowKey, float, float) {}

// A gone window becomes display -1, which stops the test below before it asks for a mode. SDL
// gives rate 0 when it is unknown, and that ends as none too.
std::optional<double> SdlWindowSystem::refresh_rate(WindowKey key) {
    SDL_Window* window = window_of(key);
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return std::nullopt;
    return static_cast<double>(mode.refresh_rate);
}

std::expected<std::unique_ptr<Surface>, std::string> SdlWindowSystem::create_surface(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return std::unexpected(std::string("the window is gone"));
    return std::make_unique<SdlWindowSurface>(window);
}

// Called when a window is made and on window events that can change its size, so that input is
// converted with current numbers. A new entry starts at scale 1.0, so the first call returns true
// for a window at 2.0.
bool SdlWindowSystem::refresh_input_window(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return false;
    SdlInputWindow& input = input_windows_[key];
    const float old = input.scale;
    input.scale = window_scale(window);
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    input.width = static_cast<std::uint32_t>(std::max(w, 0));
    input.height = static_cast<std::uint32_t>(std::max(h, 0));
    return input.scale != old;
}

void SdlWindowSystem::take_event(SDL_Event& event, std::vector<SystemEvent>& events) {
    if (event.type == SDL_QUIT) {
        events.push_back({SystemEvent::QuitRequested{}});
        return;
    }
    if (event.type == SDL_SYSWMEVENT) {
        // Overwritten by each system event, with none for an X event that is no input, so an old
        // input time is not carried past it.
        system_input_ms_ = event.syswm.msg != nullptr ? x11_input_time(*event.syswm.msg) : std::nullopt;
        return;
    }
    if (const std::optional<WindowKey> window = sdl_input_window(event)) {
        const auto found = input_windows_.find(*window);
        const std::size_t first = events.size();
        // A destroyed window has no entry: its late input is dropped, but the file name and text
        // below are still freed and wiped.
        if (found != input_windows_.end())
            sdl_input_events(event, found->second, static_cast<std::uint16_t>(SDL_GetModState()), events);
        if (events.size() > first) {
            const Instant at = event_clock_.instant(system_input_ms_, std::chrono::steady_clock::now());
            for (std::size_t i = first; i < events.size(); ++i)
                if (auto* input = std::get_if<SystemEvent::Input>(&events[i].what)) input->at = at;
        }
        if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
        wipe_event_text(event);
        return;
    }
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
        SDL_free(event.drop.file);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        const WindowKey key = event.window.windowID;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                events.push_back({SystemEvent::CloseRequested{key}});
                return;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                // The scale record goes ahead of the size record, so a host working in order knows
                // the new scale first. The lookup finds its entry, since a true result means it
                // was just written.
                if (refresh_input_window(key))
                    events.push_back({SystemEvent::ScaleChanged{key, input_windows_[key].scale}});
                events.push_back({SystemEvent::Resized{key}});
                return;
            case SDL_WINDOWEVENT_MOVED:
                events.push_back({SystemEvent::Moved{key}});
                return;
            case SDL_WINDOWEVENT_EXPOSED:
                events.push_back({SystemEvent::RedrawRequested{key}});
                return;
            default:
                events.push_back({SystemEvent::Other{key}});
                return;
        }
    }
    if (event.type == loop_->event_type) {
        if (event.user.code == static_cast<Sint32>(PostedKind::wake)) {
            // Cleared before the host runs, so that a wake-up during its turn queues again.
            loop_->wake_queued = false;
            events.push_back({SystemEvent::Request{}});
            return;
        }
        // Two answers posted together are both taken at the first event; the second event then
        // finds the deques empty and adds nothing.
        const std::lock_guard lock(loop_->mutex);
        while (!loop_->chosen.empty()) {
            events.push_back({SystemEvent::Chosen{std::move(loop_->chosen.front())}});
            loop_->chosen.pop_front();
        }
        while (!loop_->access.empty()) {
            events.emplace_back(std::move(loop_->access.front()));
            // The moved-from element can still hold text, so it is wiped before it is removed.
            wipe_access_text(loop_->access.front());
            loop_->access.pop_front();
        }
        return;
    }
    events.push_back({SystemEvent::Other{}});
}

// Returns with records, or with none once the deadline has passed. Events that add no record, such
// as a system event on its own, send it back to sleep for the time that is left. A vector passed
// in with records already makes it return after one drain.
void SdlWindowSystem::wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) {
    SDL_Event event{};
    for (;;) {
        while (SDL_PollEvent(&event) != 0) take_event(event, events);
        if (!events.empty()) return;
        const std::optional<int> ms = wait_milliseconds(deadline, std::chrono::steady_clock::now());
        if (ms && *ms == 0) return;
        wait_for_input(ms);
    }
}

void SdlWindowSystem::wait_for_input(std::optional<int> ms) {
    auto* display = static_cast<Display*>(display_);
    // SDL's waits get a null event pointer, which leaves the event in the queue for wait_events to
    // poll.
    if (display == nullptr) {
        // No X display to watch (another video driver): SDL's own wait.
        if (ms)
            SDL_WaitEventTimeout(nullptr, *ms);
        else
            SDL_WaitEvent(nullptr);
        return;
    }
    // Events Xlib read while answering a request wait in its queue, not on the socket.
    if (XPending(display) > 0) return;
    std::array<pollfd, 2> watched{{{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0},
                                   {.fd = loop_->wake_fd, .events = POLLIN, .revents = 0}}};
    // A signal (SDL turns SIGINT into its quit) ends the sleep early, as any event does.
    ::poll(watched.data(), watched.size(), ms.value_or(-1));
    // Only the eventfd is emptied here; the X socket is left for SDL to read when wait_events
    // polls again.
    if ((watched[1].revents & POLLIN) != 0) loop_->take_wakes();
}

// A shape outside the table gives null, and set_cursor then leaves the present cursor showing. A
// slot still null is tried again at the next call.
SDL_Cursor* SdlWindowSystem::cursor(CursorShape shape) {
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size()) return nullptr;
    if (cursors_[index] == nullptr) cursors_[index] = make_cursor(shape);
    return cursors_[index];
}

void SdlWindowSystem::set_cursor(WindowKey, CursorShape shape) {
    // SDL2 has one cursor for all its windows: it shows over the one the pointer is in.
    if (SDL_Cursor* made = cursor(shape); made != nullptr && made != SDL_GetCursor()) SDL_SetCursor(made);
}

// Turns physical pixels back into window points: at scale 1.5, 150 becomes 100. An unknown window
// counts as scale 1, and no area leaves the last rectangle in place.
void SdlWindowSystem::set_text_input_area(WindowKey key, std::optional<TextInputArea> area) {
    if (!area) return;
    const auto found = input_windows_.find(key);
    const float scale = found == input_windows_.end() || found->second.scale <= 0.0f ? 1.0f : found->second.scale;
    // SDL places the input method's window in window points.
    const auto point = [scale](std::int32_t physical) {
        return static_cast<int>(std::lround(static_cast<float>(physical) / scale));
    };
    SDL_Rect rect{point(area->x), point(area->y), point(area->width), point(area->height)};
    SDL_SetTextInputRect(&rect);
}

// The three senders are one shared Loop, so a thread may keep its sender after the system is
// destroyed; it then finds alive false.
std::shared_ptr<ContextSender> SdlWindowSystem::context_sender() { return loop_; }

std::shared_ptr<FileChosenSender> SdlWindowSystem::file_chosen_sender() { return loop_; }

std::shared_ptr<AccessSender> SdlWindowSystem::access_sender() { return loop_; }

// Takes the mutex that send and post hold through their push, so once this returns none of them
// calls SDL any more. Closing twice changes nothing, as when the destructor follows an earlier
// call.
void SdlWindowSystem::close_senders() {
    const std::lock_guard lock(loop_->mutex);
    loop_->alive = false;
}

}  // namespace vorla
