#pragma once
// WindowHost: what lives for one run of the event loop: the app value, the app context, the
// configuration, the GPU and its renderer, the shared fonts, the native menu bar, the system
// appearance and one WindowEntry per open window, each with its own Ui. It answers the loop's
// notices: the start, the request pass before every wait, window and host events, and the
// teardown at the end. Everything runs on the loop's thread.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorla-app/context.hpp"
#include "vorla-host/access_adapter.hpp"
#include "vorla-host/app_config.hpp"
#include "vorla-host/app_hooks.hpp"
#include "vorla-host/appearance_reader.hpp"
#include "vorla-host/host_error.hpp"
#include "vorla-host/host_graphics.hpp"
#include "vorla-host/host_log.hpp"
#include "vorla-host/host_window.hpp"
#include "vorla-host/inspector.hpp"
#include "vorla-host/menu_bar.hpp"
#include "vorla-host/window_system.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

class AppearanceThread;
class Ui;

// The platform parts the host is made with; each has this platform's default.
struct HostParts {
    HostLog log = log_to_stderr;
    // The platform's menu library, one per menu bar.
    std::function<std::unique_ptr<NativeMenus>()> native_menus;
    // Read when a window opens (and, with the event loop, when one gains focus).
    std::function<SystemLook()> read_appearance;
    std::function<std::unique_ptr<WindowInspector>(Ui& inspected, const KeyChord& toggle)> make_inspector;
    std::function<std::unique_ptr<AccessAdapter>(WindowKey window)> make_access_adapter;
    // The clipboard service for the context; none: the system's (SDL's text clipboard).
    ClipboardOpener clipboard;
};

struct WindowEntry {
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<Ui> ui;
    std::unique_ptr<WindowInspector> inspector;  // with the config's inspector chord only
    std::unique_ptr<AccessAdapter> access;
    RecordedGeometry geometry;
    Modifiers modifiers;
    float scale = 1.0f;  // last given to the Ui
    double resize_border = 0.0;
    // From the description: whether the system draws the frame and the user may resize.
    bool decorations = true;
    bool resizable = true;
    bool size_known = false;
    float width = 0.0f;  // logical inner size, once known
    float height = 0.0f;
    AppWindowId id = 0;
    std::uint8_t ime_purpose = 0;
    bool focused = false;
    bool rebuild_due = false;
    // The window asked for a frame since its last one.
    bool frame_asked = false;
    // Frames are drawn at most once a refresh of the display: the next no earlier than
    // `frame_due`, however soon a swap returns. A frame that a key or a button asked for is
    // drawn at once, so that what the user did is on screen without a refresh's wait; the
    // frame after it waits a whole period again.
    std::chrono::nanoseconds frame_period{};
    Instant frame_due{};
    bool input_asked = false;
    std::uint64_t frames_drawn = 0;
    // What the Ui was last told of the window's frame, and the theme it was last given.
    bool maximized = false;
    bool dark_theme = true;
};

enum class MenuPlace : std::uint8_t { none, one_window, all_windows };

class WindowHost {
  public:
    WindowHost(AppConfig config, AppHooks& app, WindowSystem& system, HostGraphics& graphics, HostParts parts = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The loop's first start notice; later ones do nothing.
    void start();
    // Before every wait: redraws, timers, the clipboard, the menu bar, window commands,
    // opening, closing, focusing, rebuilding, and the end of the run.
    void request_pass();
    // One event of the loop.
    void handle(const SystemEvent& event);
    // Asks a frame of every window whose Ui is due: animating, or a deadline of it passed.
    void ask_due_frames();
    // One frame for every window that asked for one and whose display is due to refresh.
    void draw_asked_frames();
    // The exit notice, and again after the loop; runs once.
    void teardown();
    // The earliest instant anything needs the loop again; none: wait without limit.
    std::optional<Instant> next_wakeup() const;
    // Runs the whole loop: start, then events and frames until the loop is told to end,
    // then the teardown.
    void run_loop();

    bool exit_requested() const { return exit_requested_; }
    // Success, or the first failure stored.
    std::expected<void, HostError> result() const;

    // What tests and the event loop read.
    Context& context() { return *context_; }
    const std::unordered_map<WindowKey, WindowEntry>& windows() const { return windows_; }
    WindowEntry* entry_of(AppWindowId id);
    const std::optional<Fonts>& fonts() const { return fonts_; }
    MenuPlace menu_place() const { return menu_place_; }
    bool native_menu_in(WindowKey window) const;
    bool redraw_all() const { return redraw_all_; }
    const SystemAppearance& appearance() const { return appearance_; }
    const std::vector<std::uint32_t>& early_menu_items() const { return early_menu_items_; }

    // A window's close request (its close button or a close command).
    void close_requested(WindowKey window);
    // The app's quit: every window closes at the next pass, which then ends the loop.
    void quit();

  private:
    // Opening (open_window.cpp).
    void open_pending_windows();
    bool open_window(AppWindowId id, const WindowDesc& desc);
    void record_geometry(WindowEntry& entry);
    void read_refresh_rate(WindowEntry& entry);
    void tell_window_chrome(WindowEntry& entry);

    // The request pass's parts (request_pass.cpp).
    // Asks every window for a frame when a redraw of all was asked for.
    void take_redraw_all();
    void carry_out_window_commands(WindowEntry& entry);
    void carry_out_focus_requests();
    void carry_out_rebuild_requests();
    void take_menu_model();

    // Closing and the end of the run (close_window.cpp).
    void close_window(WindowKey window);
    void close_listed_windows();

    // The native menu bar (menu_attach.cpp).
    void attach_menu_bar(WindowKey window);

    // Themes and the system appearance (window_theme.cpp).
    // Palette::system for the window, then a frame; a change of theme also rebuilds.
    void apply_window_theme(WindowEntry& entry, bool dark, bool and_rebuild);
    // Stores the values; when they changed, every window but `except` takes the motion
    // settings and, when high contrast changed, its theme again. True when it re-themed.
    bool apply_appearance(const SystemAppearance& appearance, std::optional<WindowKey> except);
    bool theme_dark_for(const WindowEntry& entry, SystemDark system) const;

    // Frames (host_frame.cpp).
    void draw_frame(WindowKey window, WindowEntry& entry);
    // After a drawn frame: the pointer's shape, the input method's area and the text's
    // purpose.
    void tell_window_input_state(WindowKey window, WindowEntry& entry);
    // Where a drawn frame's accessibility tree update goes to the window's screen reader.
    void send_access_update(WindowEntry& entry);
    // Tells the window's screen reader where the window lies on the screen now.
    void place_access(WindowEntry& entry);

    // Input and the window events around it (host_input.cpp).
    void handle_input(WindowEntry& entry, const SystemEvent& event, const SystemEvent::Input& record);
    void focus_changed(WindowEntry& entry, bool focused);
    void scale_changed(WindowEntry& entry, float scale);
    void moved(WindowEntry& entry);
    void resized(WindowKey window, WindowEntry& entry);

    // Host events (host_events.cpp).
    // A screen reader's request: the initial tree (after a layout at the window's size), an
    // action (then a frame), or the reader leaving (a fresh accessibility state).
    void access_requested(WindowKey window, WindowEntry& entry, const SystemEvent::Access& event);
    void menu_item_chosen(std::string_view id);
    void appearance_changed(const SystemAppearance& appearance, SystemDark dark);
    // A reading the appearance thread finished, applied as a change.
    void take_appearance();
    // The system's light or dark setting changed: stored, and followed when the config says.
    void system_theme_changed(SystemDark dark);

    FrameContext frame_context(WindowEntry& entry);
    // Runs a hook and answers its out flags: a frame on either, a rebuild on wants_rebuild.
    template <class Hook>
    void run_hook(WindowEntry& entry, Hook&& hook);
    void rebuild(WindowEntry& entry);
    void store_error(HostError error);
    void end_loop() { exit_requested_ = true; }
    void log(std::string_view text) const;
    // Takes a due (or, forced, any) timed secret copy off the clipboard; a failure is logged
    // (request_pass.cpp).
    void expire_secret_copy(bool force);

    AppConfig config_;
    AppHooks* app_;
    WindowSystem* system_;
    HostGraphics* graphics_;
    HostParts parts_;
    std::unique_ptr<Context> context_;
    std::shared_ptr<FileChosenSender> dialogs_;
    std::vector<MenuBarMenu> menu_model_;
    std::optional<MenuBar> menu_bar_;
    MenuPlace menu_place_ = MenuPlace::none;
    WindowKey menu_window_ = 0;
    SystemAppearance appearance_;
    std::optional<HostError> error_;
    std::unordered_map<WindowKey, WindowEntry> windows_;
    std::optional<Fonts> fonts_;
    std::vector<ContextRequest> early_requests_;
    // App menu items chosen while no window was open; dropped when the main window opens.
    std::vector<std::uint32_t> early_menu_items_;
    // The input path's buffer, kept between events.
    InputBatch batch_{.inputs = {}, .event = {SystemEvent::Other{}}};
    bool started_ = false;
    bool app_created_ = false;
    bool redraw_all_ = false;
    bool exit_requested_ = false;
    bool torn_down_ = false;
    // The default appearance reads; last, so that its thread ends first.
    std::unique_ptr<AppearanceThread> appearance_thread_;
};

}  // namespace vorla

namespace vorla {

template <class Hook>
void WindowHost::run_hook(WindowEntry& entry, Hook&& hook) {
    FrameContext ctx = frame_context(entry);
    hook(ctx);
    if (ctx.wants_rebuild || ctx.wants_redraw) entry.frame_asked = true;
    if (ctx.wants_rebuild) rebuild(entry);
}

}  // namespace vorla
