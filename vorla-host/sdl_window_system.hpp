#pragma once
// SdlWindowSystem: the window system over SDL2's video subsystem, made at most once per
// process. Windows are made hidden with OpenGL and high-DPI drawables; a window's scale is
// its drawable size over its window size. Other threads reach the loop through one
// registered SDL event type and wake it through an eventfd, never through the X server; the
// last window's close does not quit by itself, and SDL's quit (also on SIGINT) reaches the
// host as a quit request. A failed X request never ends the process: the first is logged.
// Input carries the instant it happened: on X11 the server's time of the event, which SDL
// hands over in the window-manager event it queues just before the input it makes of it.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "vorla-host/access_sender.hpp"
#include "vorla-host/event_clock.hpp"
#include "vorla-host/sdl_input.hpp"
#include "vorla-host/window_system.hpp"
#include "vorla-render/gpu_instance.hpp"

struct SDL_Cursor;
struct SDL_Window;
union SDL_Event;

namespace vorla {

class SdlWindowSystem final : public WindowSystem {
  public:
    // Fails when SDL's video cannot start or a window system was made before in this process.
    static std::expected<std::unique_ptr<SdlWindowSystem>, std::string> create();
    ~SdlWindowSystem() override;
    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    // The GL instance, set up before the first window.
    const GpuInstance& gpu_instance() const { return instance_; }
    // A surface of a hidden window of the system's own that lives as long as the system, for
    // the GPU's context.
    std::expected<std::unique_ptr<Surface>, std::string> context_surface();

    std::expected<WindowIcon, std::string> make_icon(const RgbaImage& image) override;
    std::vector<Monitor> monitors() override;
    std::expected<WindowKey, std::string> create_window(const WindowAttributes& attributes) override;
    void destroy_window(WindowKey window) override;
    WindowState state(WindowKey window) override;
    PlatformWindow platform_window(WindowKey window) override;
    void show(WindowKey window) override;
    void minimize(WindowKey window) override;
    void maximize(WindowKey window) override;
    void restore(WindowKey window) override;
    void raise(WindowKey window) override;
    void set_title(WindowKey window, const std::string& title) override;
    void set_decorations(WindowKey window, bool decorations) override;
    void request_attention(WindowKey window, bool critical) override;
    void set_hit_test(WindowKey window, HitTester tester) override;
    void show_window_menu(WindowKey window, float x, float y) override;
    void set_cursor(WindowKey window, CursorShape shape) override;
    void set_text_input_area(WindowKey window, std::optional<TextInputArea> area) override;
    std::optional<double> refresh_rate(WindowKey window) override;
    std::expected<std::unique_ptr<Surface>, std::string> create_surface(WindowKey window) override;
    void wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) override;
    std::shared_ptr<ContextSender> context_sender() override;
    std::shared_ptr<FileChosenSender> file_chosen_sender() override;
    void close_senders() override;
    // The way in for screen-reader bridges' threads.
    std::shared_ptr<AccessSender> access_sender();

  private:
    struct Loop;
    SdlWindowSystem();
    // Reads the window's scale and physical size for its input; true when the scale changed.
    bool refresh_input_window(WindowKey key);
    void take_event(SDL_Event& event, std::vector<SystemEvent>& events);
    // Keeps the X display of SDL's first window, which the loop sleeps on.
    void note_display(SDL_Window* window);
    // Until the X connection or the wake-up eventfd has something, or `ms` pass (none: no limit).
    void wait_for_input(std::optional<int> ms);
    // Made at first use, one per shape.
    SDL_Cursor* cursor(CursorShape shape);

    GpuInstance instance_;
    std::shared_ptr<Loop> loop_;
    SDL_Window* context_window_ = nullptr;
    std::unordered_map<WindowKey, std::unique_ptr<HitTester>> hit_testers_;
    std::unordered_map<WindowKey, SdlInputWindow> input_windows_;
    std::array<SDL_Cursor*, 8> cursors_{};
    EventClock event_clock_;
    // The server time of the X input event SDL is turning into input now, if it has one.
    std::optional<std::uint32_t> system_input_ms_;
    void* display_ = nullptr;  // SDL's X display, once a window showed it
};

}  // namespace vorla
