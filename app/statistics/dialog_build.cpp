/*
 * Connects a Dialog's data with its widgets: spec translates the fields, build draws them and
 * remembers the handle, and last_answer matches events against that handle. Until the first build
 * there is no answer.
 */
#include "app/timing/dialog.hpp"

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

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
    // The focus is set only at the first build; setting it at each rebuild would take it from a
    // button the user has moved to.
    if (first) ui.focus_button(shown, *built);
    return *built;
}

std::optional<DialogAnswer> Dialog::last_answer(std::span<const vorla::UiEvent> events) const {
    if (!built) return std::nullopt;
    // A later event in the batch overrides an earlier one.
    std::optional<DialogAnswer> last;
    for (const vorla::UiEvent& event : events) {
        if (const auto* click = std::get_if<vorla::UiEvent::Click>(&event.payload)) {
            for (std::size_t i = 0; i < built->buttons.size(); ++i) {
                if (built->buttons[i] == click->widget) last = DialogAnswer{i};
            }
            // A click on the scrim answers without a button index, just as a dismissal does.
            if (click->widget == built->scrim) last = DialogAnswer{};
        } else if (const auto* dismiss = std::get_if<vorla::UiEvent::DismissPopup>(&event.payload)) {
            if (dismiss->popup == built->scrim) last = DialogAnswer{};
        }
    }
    return last;
}

}  // namespace tarvolen
