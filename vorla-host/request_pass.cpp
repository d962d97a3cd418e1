// The request pass: what the app context and the windows' Uis asked for since the last
// pass, carried out in a fixed order before the loop waits.

#include "vorla-app/clipboard_service.hpp"
#include "vorla-host/window_host.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/window_request.hpp"

namespace vorla {

namespace {

// These two values share a switch with the named WindowRequest kinds, so they must differ from
// those and from each other.
constexpr std::uint8_t minimise_command = 2;
constexpr std::uint8_t close_command = 4;

}  // namespace

// Windows are opened before focus and rebuild requests are taken, so a request that init makes for
// its new window can be met in the same pass. A failed opening stops the pass before anything is
// closed. The loop ends when no window is open and the quit mark is set; one of the two is not
// enough.
void WindowHost::request_pass() {
    take_redraw_all();
    const Instant now = context_->now();
    // A wake-up instant that has come runs the app again.
    if (context_->take_due_wakeups(now)) redraw_all_ = true;
    expire_secret_copy(false);
    take_menu_model();
    for (auto& [key, entry] : windows_) carry_out_window_commands(entry);
    open_pending_windows();
    if (error_) return;
    close_listed_windows();
    context_->windows().to_drop.clear();
    carry_out_focus_requests();
    carry_out_rebuild_requests();
    if (context_->windows().open.empty() && context_->windows().quit_mark) end_loop();
}

// A failure is logged and the pass goes on.
void WindowHost::expire_secret_copy(bool force) {
    const SecretCopyExpiry expiry = context_->expire_secret_copy(force, context_->now());
    if (expiry.error)
        parts_.log("vorla: a timed secret copy could not be taken off the clipboard: " +
                   expiry.error->format());
}

void WindowHost::take_redraw_all() {
    // The exchange clears the flag as it reads it, so one request asks for one frame in each
    // window.
    if (!std::exchange(redraw_all_, false)) return;
    for (auto& [key, entry] : windows_) entry.frame_asked = true;
}

// A close is noted and carried out after the loop, so the commands queued behind it still run. The
// key is copied first and close_requested comes last, so nothing here touches the entry after it.
void WindowHost::carry_out_window_commands(WindowEntry& entry) {
    const WindowKey key = entry.window->key();
    bool close = false;
    for (const WindowRequest& command : entry.ui->take_window_requests()) {
        switch (command.kind) {
            case WindowRequest::begin_move:
            case WindowRequest::begin_resize:
                // The system starts these drags from the window's hit test.
                break;
            case minimise_command:
                system_->minimize(key);
                break;
            case WindowRequest::toggle_maximized:
                if (system_->state(key).maximized)
                    system_->restore(key);
                else
                    system_->maximize(key);
                break;
            case close_command:
                close = true;
                break;
            case WindowRequest::system_menu:
                system_->show_window_menu(key, command.x, command.y);
                break;
            default:
                break;
        }
    }
    if (close) close_requested(key);
}

void WindowHost::carry_out_focus_requests() {
    for (const AppWindowId id : context_->take_focus_requests()) {
        WindowEntry* entry = entry_of(id);
        // The window may have closed since the request was made.
        if (entry == nullptr) continue;
        const WindowKey key = entry->window->key();
        if (system_->state(key).minimized) system_->restore(key);
        // The state is read again after a possible restore. A window that is hidden, still
        // minimized or already in front is not raised.
        const WindowState state = system_->state(key);
        if (state.visible && !state.minimized && !state.foreground) system_->raise(key);
    }
}

void WindowHost::carry_out_rebuild_requests() {
    auto [ids, all] = context_->take_rebuild_requests();
    // A request for all windows replaces the single ones, so no window is rebuilt twice.
    if (all) {
        for (auto& [key, entry] : windows_) rebuild(entry);
        return;
    }
    for (const AppWindowId id : ids)
        if (WindowEntry* entry = entry_of(id)) rebuild(*entry);
}

}  // namespace vorla
