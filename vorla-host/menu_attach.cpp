// The native menu bar: a new model from the app context, and attaching the bar to a window.

#include "vorla-host/window_host.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

void WindowHost::take_menu_model() {
    std::optional<std::vector<MenuBarMenu>> model = context_->take_menu_bar();
    if (!model) return;
    menu_model_ = std::move(*model);
    if (menu_bar_ && menu_bar_->update(menu_model_, parts_.log)) return;
    if (entry_of(0) != nullptr) attach_menu_bar(entry_of(0)->window->key());
}

void WindowHost::attach_menu_bar(WindowKey window) {
    if (menu_bar_) {
        if (menu_place_ == MenuPlace::one_window) {
            const auto old = windows_.find(menu_window_);
            if (old != windows_.end())
                if (auto detached = menu_bar_->detach(old->second.window->raw_handle()); !detached)
                    log("the old menu bar could not be taken down: " + detached.error());
        }
        menu_bar_.reset();
    }
    menu_place_ = MenuPlace::none;
    if (menu_model_.empty()) return;
    const auto found = windows_.find(window);
    if (found == windows_.end()) return;
    MenuBar bar = MenuBar::build(parts_.native_menus(), menu_model_);
    if (auto attached = bar.attach(found->second.window->raw_handle()); !attached) {
        log("the menu bar could not be shown, the app builds its own: " + attached.error());
        return;
    }
    // Chosen items reach the loop through the platform's menu library; this platform's
    // shows no bar, so nothing is installed here.
    menu_bar_ = std::move(bar);
    menu_place_ = MenuPlace::one_window;
    menu_window_ = window;
}

}  // namespace vorla
