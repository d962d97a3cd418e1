// Host events besides requests and dialog answers: a chosen native menu item and a changed
// system appearance.

#include "vorla-host/menu_id.hpp"
#include "vorla-host/window_host.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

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
            if (!windows_.empty()) return;
            early_menu_items_.push_back(item->id);
            if (config_.open_main_window && !context_->windows().quit_mark) context_->request_main_window();
            return;
        case MenuId::Kind::tray:
            return;
    }
}

void WindowHost::appearance_changed(const SystemAppearance& appearance, SystemDark dark) {
    const bool dark_changed = dark != SystemDark::unknown && dark != context_->system_dark();
    if (dark_changed) context_->set_system_dark(dark);
    const bool rethemed = apply_appearance(appearance, std::nullopt);
    if (dark_changed && !rethemed) system_theme_changed(dark);
}

void WindowHost::system_theme_changed(SystemDark dark) {
    context_->set_system_dark(dark);
    if (config_.theme != ThemeChoice::follow_system) return;
    for (auto& [key, entry] : windows_) apply_window_theme(entry, dark == SystemDark::dark, true);
}

}  // namespace vorla
