/*
 * Records the setting in a side table, where an absent entry means off, and drops the widget's
 * text layout only when the setting really changes.
 */
#include "vorla-ui/ui/fitted_line.hpp"

#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

void fit_text_to_line(Ui& ui, WidgetId id, bool on) {
    if (!ui.contains(id)) ui.fail_stale_widget(id);
    SideTable<bool>& fitted = UiInternal::text_state(ui).fitted_lines;
    if (fitted.contains(id) == on) return;
    if (on)
        fitted.entry(id) = true;
    else
        fitted.vacate(id);
    UiInternal::forget_text_layout(ui, id);
}

}  // namespace vorla
