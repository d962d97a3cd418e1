#include "app/timing/dialog.hpp"

#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

vorla::DialogSpec Dialog::spec() const {
    vorla::DialogSpec spec;
    if (danger_button) spec.danger_button = *danger_button;
    spec.title = title;
    spec.body = message;
    spec.buttons = buttons;
    spec.default_button = focused_button;
    return spec;
}

const vorla::DialogHandle& Dialog::build(vorla::Ui& ui, vorla::WidgetId parent) {
    const vorla::DialogSpec shown = spec();
    const bool first = !built.has_value();
    built = ui.dialog(shown, parent);
    if (first) ui.focus_button(shown, *built);
    return *built;
}

}  // namespace tarvolen
