/*
 * Answers window services by passing each call to the window system under this window's key. Sizes
 * and positions are read afresh on each call and turned from physical into logical pixels, so no
 * geometry is cached here.
 */
#include "vorla-host/host_window.hpp"

#include "vorla-host/window_placement.hpp"

namespace vorla {

std::pair<float, float> HostWindow::inner_size() const {
    // One snapshot serves both sides, so width, height and scale belong to the same moment.
    const WindowState state = system_->state(key_);
    return {static_cast<float>(logical_from_physical(state.width, state.scale)),
            static_cast<float>(logical_from_physical(state.height, state.scale))};
}

void HostWindow::request_attention(bool critical) {
    if (system_->state(key_).foreground) return;
    system_->request_attention(key_, critical);
}

void HostWindow::set_decorations(bool decorations) { system_->set_decorations(key_, decorations); }

void HostWindow::set_title(const std::string& title) { system_->set_title(key_, title); }

std::expected<void, std::string> HostWindow::keep_out_of_screenshots(bool) {
    return std::unexpected(std::string(no_screenshot_protection));
}

void HostWindow::open_file_dialog(FileDialog dialog, std::uint64_t request) {
    start_file_dialog(std::move(dialog), request, system_->platform_window(key_), dialogs_, log_);
}

std::pair<double, double> HostWindow::to_screen(float x, float y) const {
    // The window's position is added while both are still physical, and the sum is scaled once: x
    // 10 in a window at 190 with scale 2 gives 100.
    const WindowState state = system_->state(key_);
    return {logical_from_physical(static_cast<double>(x) + state.x, state.scale),
            logical_from_physical(static_cast<double>(y) + state.y, state.scale)};
}

PlatformWindow HostWindow::raw_handle() const { return system_->platform_window(key_); }

}  // namespace vorla
