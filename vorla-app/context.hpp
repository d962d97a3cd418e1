#pragma once
// Context: the app's view of its host, on the event-loop thread: the clock, the clipboard,
// file-dialog numbers, the window registry, the data directory and the wake-up instants.
// Other threads never see it; they hold ContextHandles made by Context::clone.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/context_handle.hpp"
#include "vorla-app/system_appearance.hpp"
#include "vorla-app/window_desc.hpp"
#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/widgets/menu_entry.hpp"

namespace vorla {

// When the app ends for lack of windows.
enum class QuitPolicy : std::uint8_t {
    last_window_closed = 0,
    main_window_closed = 1,
    never = 2,
};

// System theme as last seen.
enum class SystemDark : std::uint8_t { light = 0, dark = 1, unknown = 2 };

struct ContextConfig {
    WindowDesc main_window;
    std::string app_name;
    std::optional<std::string> second_name;
    std::optional<std::string> main_window_text;  // window 0's extra, queued once
    QuitPolicy quit_policy = QuitPolicy::last_window_closed;
    std::shared_ptr<const RgbaImage> icon;
};

struct OpenWindow {
    AppWindowId id = 0;
    std::uint64_t key = 0;  // the window library's id of the window

    bool operator==(const OpenWindow&) const = default;
};

struct PendingWindow {
    AppWindowId id = 0;
    WindowDesc desc;
};

// Which windows are open, which the host is to open, drop or close, and whether the app
// is to end once no window is open.
struct WindowRegistry {
    std::vector<OpenWindow> open;
    std::vector<PendingWindow> to_open;
    std::vector<PendingWindow> to_drop;
    std::vector<AppWindowId> to_close;  // no duplicates, in insertion order
    bool quit_mark = false;
    QuitPolicy quit_policy = QuitPolicy::last_window_closed;

    bool is_open(AppWindowId id) const;
    bool is_pending(AppWindowId id) const;
};

using ClipboardSlot = std::expected<ClipboardService, std::string>;
// Opens the clipboard service for the event loop's display.
using ClipboardOpener = std::function<ClipboardSlot()>;

class Context {
  public:
    Context(ContextConfig config, ContextHandle handle, ClipboardOpener opener);

    // Handles for other threads; they may outlive the event loop.
    ContextHandle clone() const { return handle_; }
    static bool send(const ContextHandle& handle, ContextRequest request) { return handle.send(request); }
    static bool wake(const ContextHandle& handle) { return handle.wake(); }

    // Opens the service on first use; a stored service or error is answered again as is.
    const ClipboardSlot& clipboard();
    // Teardown: the opener and any service are dropped; the clipboard answers "the app has ended".
    void end();
    std::optional<Instant> secret_copy_deadline() const;
    SecretCopyExpiry expire_secret_copy(bool force, Instant now);

    void set_focused(bool focused) { focused_ = focused; }
    bool focused() const { return focused_; }

    // The fixed clock when set, else the monotonic clock.
    Instant now() const;
    void set_fixed_clock(std::optional<Instant> instant) { fixed_clock_ = instant; }

    // Keeps the instants sorted; the host sleeps until the earliest.
    void schedule_wakeup(Instant at);
    std::optional<Instant> next_wakeup() const;
    // Removes every instant at or before `now`; true when one or more went.
    bool take_due_wakeups(Instant now);

    std::optional<std::filesystem::path> app_data_dir() const;
    // Numbers file-dialog requests from 0 up.
    std::uint64_t next_dialog_id() { return dialog_counter_++; }

    void quit();
    // Queues the main window at the front unless it is open or queued; true when it queued it.
    bool request_main_window();
    void close_window(AppWindowId id);
    // Called by the host once it has opened a window.
    void note_window_opened(AppWindowId id, std::uint64_t key);
    void remember_geometry(const GeometryUpdate& update);
    const WindowDesc& main_window() const { return main_window_; }
    const WindowRegistry& windows() const { return registry_; }
    WindowRegistry& windows() { return registry_; }

    std::optional<std::string> take_window_extra(AppWindowId id);
    void clear_window_extras() { extras_.clear(); }
    std::pair<std::string, std::optional<std::string>> names() const { return {app_name_, second_name_}; }
    const std::shared_ptr<const RgbaImage>& icon() const { return icon_; }

    void set_menu_bar(std::vector<MenuBarMenu> model) { menu_bar_ = std::move(model); }
    std::optional<std::vector<MenuBarMenu>> take_menu_bar() { return std::exchange(menu_bar_, std::nullopt); }

    void request_focus(AppWindowId id) { focus_requests_.push_back(id); }
    std::vector<AppWindowId> take_focus_requests() { return std::exchange(focus_requests_, {}); }
    void request_rebuild(AppWindowId id) { rebuild_requests_.push_back(id); }
    void request_rebuild_all() { rebuild_all_ = true; }
    // The windows to rebuild and whether all are.
    std::pair<std::vector<AppWindowId>, bool> take_rebuild_requests();

    const SystemAppearance& appearance() const { return appearance_; }
    void set_appearance(const SystemAppearance& appearance) { appearance_ = appearance; }
    SystemDark system_dark() const { return system_dark_; }
    void set_system_dark(SystemDark dark) { system_dark_ = dark; }
    bool large_metrics() const { return large_metrics_; }
    void set_large_metrics(bool large) { large_metrics_ = large; }

  private:
    WindowDesc main_window_;
    WindowRegistry registry_;
    std::vector<std::pair<AppWindowId, std::string>> extras_;
    std::optional<std::vector<MenuBarMenu>> menu_bar_;
    std::vector<Instant> wakeups_;
    std::string app_name_;
    std::optional<std::string> second_name_;
    std::optional<std::string> main_window_text_;
    bool main_window_text_queued_ = false;
    std::optional<Instant> fixed_clock_;
    std::vector<AppWindowId> focus_requests_;
    std::vector<AppWindowId> rebuild_requests_;
    bool rebuild_all_ = false;
    SystemDark system_dark_ = SystemDark::unknown;
    std::optional<ClipboardSlot> clipboard_;
    ClipboardOpener opener_;
    std::uint64_t dialog_counter_ = 0;
    ContextHandle handle_;
    std::shared_ptr<const RgbaImage> icon_;
    SystemAppearance appearance_;
    bool focused_ = false;
    bool large_metrics_ = false;
};

}  // namespace vorla
