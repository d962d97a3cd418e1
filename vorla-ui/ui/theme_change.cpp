// The Ui's current theme and the theme in force for a widget. Ui::set_theme is the only way
// the current theme changes; only a change of metrics empties the frame caches, because
// colours are read at paint time and the text caches notice new text styles themselves.

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::set_theme(const Theme& theme) {
    mark_frame();
    if (!theme_metrics_equal(theme, *theme_)) clear_frame_caches();
    // The text styles are common to every theme of a Ui.
    themes_->for_each([&](Theme& registered) { registered.typography = theme.typography; });
    *theme_ = theme;
}

const Theme& Ui::theme_of(const Theme& fallback, const ThemeTable& table, ThemeId id) {
    const Theme* scoped = table.find(id);
    return scoped ? *scoped : fallback;
}

const Theme& Ui::theme_of(WidgetId id) const {
    return theme_of(*theme_, *themes_, node(id).effective_theme);
}

}  // namespace vorla
