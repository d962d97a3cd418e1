// The windows' themes and the system appearance they follow.

#include "vorla-host/window_host.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// Larger controls and targets for the context's large-metrics flag.
void enlarge_metrics(ThemeMetrics& metrics) {
    metrics.scrollbar_width = 8.0f;
    metrics.control_height = 40.0f;
    metrics.check_size = 24.0f;
    metrics.label_gap = 12.0f;
    metrics.text_inset = 16.0f;
    metrics.item_inset_y = 14.0f;
    metrics.item_inset_x = 12.0f;
    metrics.min_target_size = 48.0f;
    metrics.autohide_scrollbars = true;
}

// Where the Ui takes a new theme; the Ui marks its frame itself.
void set_ui_theme(Ui& ui, const Theme& theme) { ui.set_theme(theme); }

}  // namespace

bool WindowHost::theme_dark_for(const WindowEntry&, SystemDark system) const {
    switch (config_.theme) {
        case ThemeChoice::light:
            return false;
        case ThemeChoice::dark:
            return true;
        case ThemeChoice::follow_system:
            break;
    }
    // An unknown system theme counts as dark, the default theme.
    return system != SystemDark::light;
}

void WindowHost::apply_window_theme(WindowEntry& entry, bool dark, bool and_rebuild) {
    Theme theme = Palette::system(dark, context_->appearance().high_contrast);
    if (context_->large_metrics()) enlarge_metrics(theme.metrics);
    set_ui_theme(*entry.ui, theme);
    entry.dark_theme = dark;
    entry.frame_asked = true;
    if (and_rebuild) rebuild(entry);
}

bool WindowHost::apply_appearance(const SystemAppearance& appearance, std::optional<WindowKey> except) {
    const SystemAppearance old = appearance_;
    appearance_ = appearance;
    context_->set_appearance(appearance);
    if (old == appearance) return false;
    const bool rethemed = old.high_contrast != appearance.high_contrast;
    for (auto& [key, entry] : windows_) {
        if (key == except) continue;
        entry.ui->set_reduce_motion(appearance.reduce_motion);
        entry.ui->set_motion_scale(appearance.motion_scale);
        if (rethemed) apply_window_theme(entry, theme_dark_for(entry, context_->system_dark()), true);
    }
    return rethemed;
}

}  // namespace vorla
