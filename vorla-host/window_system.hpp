#pragma once
// WindowSystem: the platform's windows as the window host drives them: making, showing and
// placing windows, their flags and geometry, the monitors, window icons, GL surfaces, the
// events of the loop and the thread-safe way in for other threads. SdlWindowSystem serves it
// with SDL2; tests use a fake.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorla-app/context.hpp"
#include "vorla-app/context_handle.hpp"
#include "vorla-app/system_appearance.hpp"
#include "vorla-app/window_desc.hpp"
#include "vorla-host/file_dialog.hpp"
#include "vorla-host/platform_window.hpp"
#include "vorla-host/window_input.hpp"
#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/cursor_shape.hpp"

namespace vorla {

class RgbaImage;
class Surface;

// The window library's id of a window.
using WindowKey = std::uint64_t;

// A window icon the window system made from RGBA bytes; opaque to the host.
struct WindowIcon {
    std::shared_ptr<const void> data;
};

// A position in physical pixels of the screen.
struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const PhysicalPosition&) const = default;
};

struct WindowAttributes {
    std::string title;
    WindowSize size;  // inner size, logical pixels
    std::optional<WindowSize> min_size = std::nullopt;
    // None: the system places the window.
    std::optional<PhysicalPosition> position = std::nullopt;
    std::optional<WindowIcon> icon = std::nullopt;
    bool resizable = true;
    bool decorations = true;
    bool maximized = false;
    bool fullscreen = false;  // borderless on the current monitor
    bool always_on_top = false;
};

// A monitor's bounds in the window system's screen coordinates and its scale factor.
struct Monitor {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double scale = 1.0;
};

// What a window is now. Sizes and the client area's origin are physical pixels.
struct WindowState {
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    bool focused = false;
    bool foreground = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1.0f;
};

// Where a point of a window that draws its own frame lies: nothing special, the title bar
// (the system moves the window), or a resize edge 0..7 (top, bottom, left, right, top-left,
// top-right, bottom-left, bottom-right).
struct HitZone {
    enum Kind : std::uint8_t { normal, title_bar, resize };
    Kind kind = normal;
    std::uint8_t edge = 0;
};
using HitTester = std::function<HitZone(float x, float y)>;

// The caret's box for the input method, physical pixels of the window.
struct TextInputArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const TextInputArea&) const = default;
};

// The events the loop hands the host. Window events name the window by its key.
struct SystemEvent {
    struct CloseRequested {
        WindowKey window = 0;
    };
    struct Destroyed {
        WindowKey window = 0;
    };
    struct Resized {
        WindowKey window = 0;
    };
    struct RedrawRequested {
        WindowKey window = 0;
    };
    // The window's physical pixels per logical pixel changed.
    struct ScaleChanged {
        WindowKey window = 0;
        float scale = 1.0f;
    };
    struct Moved {
        WindowKey window = 0;
    };
    // Input of a window (its focus changes too), in the window system's neutral records,
    // with the instant it happened (none: the host takes the instant it handles it).
    struct Input {
        WindowKey window = 0;
        WindowInput input;
        std::optional<Instant> at = std::nullopt;
    };
    // The system asks the app to end (the last window's close on some systems, SIGINT).
    struct QuitRequested {};
    struct Request {
        ContextRequest request;
    };
    struct Chosen {
        FileChosen chosen;
    };
    // A native menu or tray item was chosen: its id text.
    struct MenuItem {
        std::string id;
    };
    // The system's appearance changed while the app runs.
    struct AppearanceChanged {
        SystemAppearance appearance;
        SystemDark dark = SystemDark::unknown;
    };
    // A screen reader's request through the window's AccessAdapter.
    struct Access {
        struct InitialTree {};
        struct Deactivated {};
        WindowKey window = 0;
        // Mutable: the host zeroes a password's text in an action once it is used.
        mutable std::variant<InitialTree, ActionRequest, Deactivated> request;
    };
    // Anything the host does not handle.
    struct Other {
        std::optional<WindowKey> window;
    };

    std::variant<CloseRequested, Destroyed, Resized, RedrawRequested, ScaleChanged, Moved, Input, QuitRequested,
                 Request, Chosen, MenuItem, AppearanceChanged, Access, Other>
        what;
};

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // The icon, or the reason it cannot be made.
    virtual std::expected<WindowIcon, std::string> make_icon(const RgbaImage& image) = 0;
    virtual std::vector<Monitor> monitors() = 0;
    // A hidden window, or the window library's error.
    virtual std::expected<WindowKey, std::string> create_window(const WindowAttributes& attributes) = 0;
    virtual void destroy_window(WindowKey window) = 0;
    virtual WindowState state(WindowKey window) = 0;
    virtual PlatformWindow platform_window(WindowKey window) = 0;

    virtual void show(WindowKey window) = 0;
    virtual void minimize(WindowKey window) = 0;
    virtual void maximize(WindowKey window) = 0;
    virtual void restore(WindowKey window) = 0;
    // Brings the window to the foreground.
    virtual void raise(WindowKey window) = 0;
    virtual void set_title(WindowKey window, const std::string& title) = 0;
    virtual void set_decorations(WindowKey window, bool decorations) = 0;
    virtual void request_attention(WindowKey window, bool critical) = 0;
    // The system's move and resize drags start from presses the tester places; none
    // removes it.
    virtual void set_hit_test(WindowKey window, HitTester tester) = 0;
    // The system's window menu at a point of the window, physical pixels.
    virtual void show_window_menu(WindowKey window, float x, float y) = 0;

    // The pointer's shape over the window.
    virtual void set_cursor(WindowKey window, CursorShape shape) = 0;
    // Where the input method's window belongs (physical pixels of the window); none while
    // no text input is wanted. Text input itself stays on.
    virtual void set_text_input_area(WindowKey window, std::optional<TextInputArea> area) = 0;

    // How often the display that shows the window refreshes, in hertz; none when unknown.
    virtual std::optional<double> refresh_rate(WindowKey window) = 0;

    // A surface for drawing into the window with the GPU.
    virtual std::expected<std::unique_ptr<Surface>, std::string> create_surface(WindowKey window) = 0;

    // Waits for events until `deadline` (none: without limit) and appends what came.
    virtual void wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) = 0;
    // The way in for other threads: requests and dialog answers become events of the loop.
    virtual std::shared_ptr<ContextSender> context_sender() = 0;
    virtual std::shared_ptr<FileChosenSender> file_chosen_sender() = 0;
    // After the loop: the senders answer ended from now on.
    virtual void close_senders() = 0;
};

}  // namespace vorla
