// Themes in force for widgets, and the style roles the Ui resolves.

#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::optional<RoleMatch> Ui::style_role(WidgetKindTag kind, const Style& style) const {
    return style_sheet_->style_role(kind, style);
}

// No value means that no scoped theme applies and the widget uses the Ui's own theme.
std::optional<ThemeId> Ui::widget_theme_id(WidgetId id, Where where) const {
    const ThemeId theme = node(id, where).effective_theme;
    if (theme.is_none()) return std::nullopt;
    return theme;
}

// An id the table does not hold falls back to the Ui's own theme.
Theme Ui::widget_theme(WidgetId id, Where where) const {
    const Theme* scoped = themes_->find(node(id, where).effective_theme);
    return scoped ? *scoped : *theme_;
}

WidgetTextStyle Ui::text_style(WidgetId id, Where where) const {
    const Style& style = node(id, where).build.effective_style;
    // The flag tells a weight of 400 that was asked for from the default 400; other weights count
    // as set without it.
    const bool weight_set =
        (style.explicit_flags & explicit_field::font_weight) != 0 || style.font_weight != 400;
    return WidgetTextStyle{style.text_color, weight_set, style.font_weight, style.text_style};
}

// Settles a widget's theme and carries it down the subtree with an explicit stack. A widget's own
// scoped theme wins over its parent's effective one. Children are pushed only after their parent
// has been updated, since they read its effective theme.
void Ui::inherit_theme(WidgetId id, Where where) {
    if (themes_->empty()) return;
    std::vector<WidgetId> pending{id};
    while (!pending.empty()) {
        const WidgetId at = pending.back();
        pending.pop_back();
        WidgetNode& widget = node(at, where);
        ThemeId wanted = widget.scoped_theme;
        if (wanted.is_none() && !widget.parent.is_none())
            wanted = node(widget.parent, where).effective_theme;
        // An unchanged widget ends the descent here, as its children take nothing new from it.
        if (wanted == widget.effective_theme) continue;

        const Theme* old_theme = themes_->find(widget.effective_theme);
        const Theme* new_theme = themes_->find(wanted);
        widget.effective_theme = wanted;
        // Only a difference in metrics makes the layout and the kept text measure stale; a change
        // of colours alone skips both.
        if (!theme_metrics_equal(old_theme ? *old_theme : *theme_,
                                 new_theme ? *new_theme : *theme_)) {
            layout_tree_->mark_dirty(widget.layout_node);
            text_state_->drop_measure(at);
        }
        // Children in order: pushed in reverse onto the stack.
        const std::vector<WidgetId> kids = widget.children;
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
}

void Ui::forget_text_state(WidgetId id) {
    text_state_->forget(id);
}

}  // namespace vorla
