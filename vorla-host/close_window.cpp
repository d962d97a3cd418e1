// Closing windows, and the end of the run.

#include <algorithm>

#include "vorla-host/window_host.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

void WindowHost::close_window(WindowKey window) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) return;
    // The entry leaves the map first, so the focus check below looks only at the windows that
    // remain, while its parts stay alive until they are released at the end.
    WindowEntry entry = std::move(found->second);
    windows_.erase(found);
    if (entry.focused)
        context_->set_focused(std::ranges::any_of(windows_, [](const auto& w) { return w.second.focused; }));
    if (graphics_->has_gpu()) graphics_->close_target(window);

    WindowRegistry& registry = context_->windows();
    const auto pair = std::ranges::find(registry.open, window, &OpenWindow::key);
    const bool known = pair != registry.open.end();
    if (known) registry.open.erase(pair);
    std::erase(registry.to_close, entry.id);
    if (entry.id == 0 && registry.quit_policy == QuitPolicy::main_window_closed) context_->quit();
    // A window still waiting to open keeps the run going, even when none is open now.
    if (registry.open.empty() && registry.to_open.empty() && registry.quit_policy != QuitPolicy::never)
        registry.quit_mark = true;

    // Only the window with id 0 has its geometry remembered, and only if the registry listed it as
    // open.
    if (known && entry.id == 0) {
        context_->remember_geometry(GeometryUpdate{.size = entry.geometry.size,
                                                   .position = entry.geometry.position,
                                                   .maximized = entry.geometry.maximized,
                                                   .fullscreen = entry.geometry.fullscreen});
        if (menu_place_ == MenuPlace::one_window && menu_window_ == window) {
            menu_place_ = MenuPlace::none;
            menu_bar_.reset();
        }
    }
    // The entry's parts are released before the system destroys the window itself.
    entry.ui.reset();
    entry.inspector.reset();
    entry.access.reset();
    entry.window.reset();
    system_->destroy_window(window);
}

void WindowHost::close_listed_windows() {
    std::vector<AppWindowId>& to_close = context_->windows().to_close;
    // close_window() also erases from this list, so the loop takes the front afresh each time and
    // holds no iterator. Removing the id first lets the loop end even for an id without a window.
    while (!to_close.empty()) {
        const AppWindowId id = to_close.front();
        to_close.erase(to_close.begin());
        if (WindowEntry* entry = entry_of(id)) close_window(entry->window->key());
    }
}

void WindowHost::teardown() {
    if (torn_down_) return;
    torn_down_ = true;
    // The keys are copied out because close_window() erases from windows_ while the loop runs;
    // sorting makes the windows close in order of id.
    std::vector<std::pair<AppWindowId, WindowKey>> open;
    for (const auto& [key, entry] : windows_) open.emplace_back(entry.id, key);
    std::ranges::sort(open);
    for (const auto& [id, key] : open) close_window(key);

    context_->quit();
    WindowRegistry& registry = context_->windows();
    registry.to_open.clear();
    registry.to_drop.clear();
    registry.to_close.clear();
    expire_secret_copy(true);
    context_->end();
    system_->close_senders();
}

}  // namespace vorla
