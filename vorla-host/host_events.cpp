// Host events besides requests and dialog answers: a chosen native menu item, a changed
// system appearance and a screen reader's requests.

#include "vorla-host/appearance_thread.hpp"
#include "vorla-host/menu_id.hpp"
#include "vorla-host/window_host.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Handles a menu choice by its text id; one that parse_menu_id cannot read is ignored.
void WindowHost::menu_item_chosen(std::string_view id) {
    const std::optional<MenuId> item = parse_menu_id(id);
    if (!item) return;
    // A menu command ends what a window waits for, such as the second key of a chord.
    for (auto& [key, entry] : windows_)
        if (entry.ui->wake_now()) entry.frame_asked = true;
    switch (item->kind) {
        case MenuId::Kind::quit:
            quit();
            return;
        case MenuId::Kind::action:
            // With no window open, the item is kept in early_menu_items_ and a main window is
            // requested, unless the configuration forbids it or the app is already quitting.
            if (!windows_.empty()) return;
            early_menu_items_.push_back(item->id);
            if (config_.open_main_window && !context_->windows().quit_mark) context_->request_main_window();
            return;
        case MenuId::Kind::tray:
            return;
    }
}

void WindowHost::appearance_changed(const SystemAppearance& appearance, SystemDark dark) {
    // An unknown reading never counts as a change, so the last known value stays.
    const bool dark_changed = dark != SystemDark::unknown && dark != context_->system_dark();
    if (dark_changed) context_->set_system_dark(dark);
    const bool rethemed = apply_appearance(appearance, std::nullopt);
    // Skipped when apply_appearance reports that it has already rethemed, so one change does not
    // theme the windows twice.
    if (dark_changed && !rethemed) system_theme_changed(dark);
}

void WindowHost::take_appearance() {
    if (!appearance_thread_) return;
    // Without a look to take, nothing changes.
    if (const std::optional<SystemLook> look = appearance_thread_->take())
        appearance_changed(look->appearance, look->dark);
}

void WindowHost::system_theme_changed(SystemDark dark) {
    // Recorded even when the app has a fixed theme, which only keeps the windows from being
    // rethemed.
    context_->set_system_dark(dark);
    if (config_.theme != ThemeChoice::follow_system) return;
    // Only `dark` selects the dark theme; an unknown value counts as light.
    for (auto& [key, entry] : windows_) apply_window_theme(entry, dark == SystemDark::dark, true);
}

void WindowHost::access_requested(WindowKey window, WindowEntry& entry, const SystemEvent::Access& event) {
    std::visit(Overloaded{
                   [&](const SystemEvent::Access::InitialTree&) {
                       // The layout pass runs first so that the full tree describes the window at
                       // its present size. If it fails, the error is stored and no tree is sent.
                       const WindowState state = system_->state(window);
                       if (auto laid = entry.ui->layout(static_cast<float>(state.width),
                                                        static_cast<float>(state.height));
                           !laid) {
                           store_error(HostError::layout(laid.error().format()));
                           return;
                       }
                       if (entry.access->active()) entry.access->update(entry.ui->access_tree());
                   },
                   [&](ActionRequest& request) {
                       // The action may change what the window shows, so a frame is asked for
                       // whatever it did.
                       entry.ui->handle_access_action(request);
                       entry.frame_asked = true;
                   },
                   [&](const SystemEvent::Access::Deactivated&) { entry.ui->reset_access(); },
               },
               event.request);
}

}  // namespace vorla
