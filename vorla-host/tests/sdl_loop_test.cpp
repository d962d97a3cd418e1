// The event loop over SDL2 on a display. *OnOwnDisplay* tests make the process's one SDL
// window system each, so every one runs in a process of its own under xvfb-run (see
// CMakeLists.txt).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vorla-host/entry/run.hpp"
#include "vorla-host/host_window.hpp"
#include "vorla-host/sdl_window_system.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#undef CursorShape

namespace vorla {
namespace {

// What the X server shows of a window at a point, as 8-bit RGB.
std::array<std::uint8_t, 3> shown_pixel(WindowKey key, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(SDL_GetWindowFromID(static_cast<Uint32>(key)), &info) != SDL_TRUE) return {};
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

int queued_user_events() {
    SDL_Event seen[16];
    return SDL_PeepEvents(seen, 16, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
}

TEST(SdlWakes, ManyThreadsKeepAtMostOneWakeQueuedOnOwnDisplay) {
    auto system = SdlWindowSystem::create();
    ASSERT_TRUE(system) << system.error();
    const ContextHandle handle((*system)->context_sender());
    std::atomic<int> ended = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10'000; ++i)
                if (handle.wake()) ++ended;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(queued_user_events(), 1);

    std::vector<SystemEvent> events;
    (*system)->wait_events(Instant{}, events);
    EXPECT_EQ(std::ranges::count_if(events, [](const SystemEvent& e) {
                  return std::holds_alternative<SystemEvent::Request>(e.what);
              }),
              1);
    EXPECT_FALSE(handle.wake()) << "a wake after the loop took the last one queues again";
    EXPECT_EQ(queued_user_events(), 1);
    (*system)->close_senders();
    EXPECT_TRUE(handle.wake());
}

// SDL's X display, through the window that shows it.
Display* x_display(WindowKey key) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(SDL_GetWindowFromID(static_cast<Uint32>(key)), &info) != SDL_TRUE) return nullptr;
    return info.info.x11.display;
}

// While another client holds the X server, nothing that goes through it arrives: a wake from
// another thread must reach the sleeping loop on its own way. Were it an X event to a window,
// it could also meet that window destroyed.
TEST(SdlWakes, AWakeReachesTheSleepingLoopPastTheXServerOnOwnDisplay) {
    auto system = SdlWindowSystem::create();
    ASSERT_TRUE(system) << system.error();
    const auto window = (*system)->create_window(WindowAttributes{.title = "asleep", .size = {100, 100}});
    ASSERT_TRUE(window) << window.error();
    Display* holder = XOpenDisplay(nullptr);
    ASSERT_NE(holder, nullptr);
    XGrabServer(holder);
    XSync(holder, False);

    const ContextHandle handle((*system)->context_sender());
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    bool released = false;
    std::thread waker([&] {
        handle.wake();
        std::unique_lock lock(mutex);
        // A guard for a loop that only the X server can wake: it gets the server back.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return woken; });
        released = true;
        XUngrabServer(holder);
        XSync(holder, False);
    });
    std::vector<SystemEvent> events;
    const auto has_request = [&] {
        return std::ranges::any_of(events, [](const SystemEvent& e) { return std::holds_alternative<SystemEvent::Request>(e.what); });
    };
    while (!has_request()) {
        events.clear();
        (*system)->wait_events(std::nullopt, events);
    }
    bool before_release = false;
    {
        const std::lock_guard lock(mutex);
        before_release = !released;
        woken = true;
    }
    changed.notify_one();
    waker.join();
    XCloseDisplay(holder);
    EXPECT_TRUE(before_release) << "the wake came only once the X server was free";
}

// A request that fails (here one sent to a window already destroyed) fails alone: Xlib's own
// handler would end the process. The first failure is logged, the rest are not.
TEST(SdlXErrors, AFailedRequestIsLoggedOnceAndTheProcessGoesOnOnOwnDisplay) {
    ::testing::internal::CaptureStderr();
    auto system = SdlWindowSystem::create();
    ASSERT_TRUE(system) << system.error();
    const auto window = (*system)->create_window(WindowAttributes{.title = "errors", .size = {100, 100}});
    ASSERT_TRUE(window) << window.error();
    Display* display = x_display(*window);
    ASSERT_NE(display, nullptr);
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    for (int i = 0; i < 3; ++i) XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
    (*system)->destroy_window(*window);
    system->reset();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    const std::string line = "vorla-host: an X request failed, the run goes on (later failures are not logged): ";
    std::size_t lines = 0;
    for (std::size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << logged;
    EXPECT_NE(logged.find("BadWindow (invalid Window parameter) in X_SendEvent"), std::string::npos) << logged;
}

// Counts the loop's turns and notes the turn whose wait brought a wake-up.
struct CountingSystem final : WindowSystem {
    explicit CountingSystem(SdlWindowSystem& sdl) : sdl(sdl) {}
    std::expected<WindowIcon, std::string> make_icon(const RgbaImage& image) override { return sdl.make_icon(image); }
    std::vector<Monitor> monitors() override { return sdl.monitors(); }
    std::expected<WindowKey, std::string> create_window(const WindowAttributes& a) override { return sdl.create_window(a); }
    void destroy_window(WindowKey w) override { sdl.destroy_window(w); }
    WindowState state(WindowKey w) override { return sdl.state(w); }
    PlatformWindow platform_window(WindowKey w) override { return sdl.platform_window(w); }
    void show(WindowKey w) override { sdl.show(w); }
    void minimize(WindowKey w) override { sdl.minimize(w); }
    void maximize(WindowKey w) override { sdl.maximize(w); }
    void restore(WindowKey w) override { sdl.restore(w); }
    void raise(WindowKey w) override { sdl.raise(w); }
    void set_title(WindowKey w, const std::string& t) override { sdl.set_title(w, t); }
    void set_decorations(WindowKey w, bool d) override { sdl.set_decorations(w, d); }
    void request_attention(WindowKey w, bool c) override { sdl.request_attention(w, c); }
    void set_hit_test(WindowKey w, HitTester t) override { sdl.set_hit_test(w, std::move(t)); }
    void show_window_menu(WindowKey w, float x, float y) override { sdl.show_window_menu(w, x, y); }
    void set_cursor(WindowKey w, CursorShape s) override { sdl.set_cursor(w, s); }
    void set_text_input_area(WindowKey w, std::optional<TextInputArea> a) override { sdl.set_text_input_area(w, a); }
    std::optional<double> refresh_rate(WindowKey w) override { return sdl.refresh_rate(w); }
    std::expected<std::unique_ptr<Surface>, std::string> create_surface(WindowKey w) override {
        return sdl.create_surface(w);
    }
    void wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) override {
        sdl.wait_events(deadline, events);
        ++waits;
        if (!events.empty()) ++eventful_waits;
        if (std::ranges::any_of(events, [](const SystemEvent& e) { return std::holds_alternative<SystemEvent::Request>(e.what); }))
            wake_turn = waits.load();
    }
    std::shared_ptr<ContextSender> context_sender() override { return sdl.context_sender(); }
    std::shared_ptr<FileChosenSender> file_chosen_sender() override { return sdl.file_chosen_sender(); }
    void close_senders() override { sdl.close_senders(); }

    SdlWindowSystem& sdl;
    std::atomic<int> waits = 0;
    // Turns that brought an event: a late one (a slow appearance reading, a configure) may
    // still ask for an update while the window idles.
    std::atomic<int> eventful_waits = 0;
    std::atomic<int> wake_turn = -1;
};

// Shows its window, lets it idle, then wakes it from another thread; the woken frame reads
// the previous frame back and closes the window.
struct IdlingApp final : AppHooks {
    explicit IdlingApp(CountingSystem& system) : system(system) {}
    void init(FrameContext& ctx) override { handle = ctx.context.clone(); }
    void view(Ui& ui, AppWindowId) override {
        ++views;
        ui.set_root(Style{});
    }
    void update(FrameContext& ctx, std::vector<UiEvent>) override {
        ++updates;
        if (updates == 1) {
            size = ctx.window.inner_size();
            {
                const std::lock_guard lock(mutex);
                first_frame = true;
            }
            shown.notify_one();
            return;
        }
        if (!woken) return;
        update_turn = system.waits.load();
        pixel = shown_pixel(ctx.window.key(), 500, 380);
        ctx.context.close_window(ctx.id);
    }
    void on_input(FrameContext&, const InputBatch&) override {}
    void on_file_chosen(FrameContext&, std::uint64_t, std::vector<ChosenFile>) override {}

    CountingSystem& system;
    ContextHandle handle;
    std::mutex mutex;
    std::condition_variable shown;
    bool first_frame = false;
    std::atomic<bool> woken = false;
    std::atomic<int> views = 0;
    std::atomic<int> updates = 0;
    int update_turn = -2;
    std::pair<float, float> size;
    std::array<std::uint8_t, 3> pixel{};
};

struct Counts {
    int views;
    int updates;
    bool operator==(const Counts&) const = default;
};

TEST(SdlLoop, ShowsTheWindowSleepsWhileIdleAndWakesFromAnotherThreadOnOwnDisplay) {
    auto sdl = SdlWindowSystem::create();
    ASSERT_TRUE(sdl) << sdl.error();
    CountingSystem system(**sdl);
    const GpuInstance instance = (*sdl)->gpu_instance();
    SdlWindowSystem& windows = **sdl;
    GpuGraphics graphics([instance] { return instance; }, [&windows] { return windows.context_surface(); });
    AppConfig config;
    config.name = "tarvolen";
    config.samples = 1;
    config.clear_color = Rgba{0.2f, 0.4f, 0.6f, 1.0f};
    HostParts parts;
    parts.log = [](std::string_view) {};
    IdlingApp app(system);

    Counts settled{};
    Counts idle{};
    int idle_events = 0;
    std::thread waker([&] {
        {
            std::unique_lock lock(app.mutex);
            app.shown.wait(lock, [&] { return app.first_frame; });
        }
        // The window's first events (its mapping, its exposure) come and go first: on a busy
        // machine the frame they bring can come well after the first, so the counts have to
        // stay put for a while before the window counts as settled.
        settled = {app.views, app.updates};
        for (int quiet = 0, turn = 0; quiet < 10 && turn < 200; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const Counts now{app.views, app.updates};
            quiet = now == settled ? quiet + 1 : 0;
            settled = now;
        }
        const int events_before = system.eventful_waits;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        idle = {app.views, app.updates};
        idle_events = system.eventful_waits - events_before;
        app.woken = true;
        app.handle.wake();
    });
    const auto ran = run_on(config, app, system, graphics, parts);
    waker.join();
    ASSERT_TRUE(ran) << ran.error().format();
    EXPECT_EQ(app.size, (std::pair<float, float>{1000.0f, 760.0f}));
    // Idle: no frame, no update and no rebuild that no event brought.
    EXPECT_LE(idle.updates - settled.updates, idle_events) << "updates while idle";
    EXPECT_LE(idle.views - settled.views, idle_events) << "rebuilds while idle";
    EXPECT_LE(idle_events, 3) << "events while idle: a few late ones, not a stream";
    EXPECT_EQ(app.update_turn, system.wake_turn) << "the wake's update ran in the turn that took it";
    const std::array<int, 3> clear{51, 102, 153};
    for (std::size_t c = 0; c < clear.size(); ++c) EXPECT_NEAR(app.pixel[c], clear[c], 2) << "channel " << c;
}

}  // namespace
}  // namespace vorla
