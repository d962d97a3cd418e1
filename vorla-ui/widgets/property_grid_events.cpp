/*
 * Turns a Ui event into a new value for one property, using the widgets the last build recorded
 * for its row. property_row_event picks a handler by the shape of those widgets, and a handler
 * that obtains a value passes it to commit_property, the one place where the property is written.
 * The RowResult then tells the grid whether to do nothing, rebuild, or report a value. While the
 * colour popup is open, color_popup_event gets each event before the rows do.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "vorla-ui/color/color.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"

namespace vorla {

namespace {

// Saturating, NaN to 0, as an integer property reads its field.
std::int64_t whole(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is one more than the largest int64, so it must saturate too, while -2^63 fits exactly
    // and is let through by the strict test below. Converting a double outside the range would be
    // undefined behaviour.
    if (v >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    if (v < -0x1p63) return std::numeric_limits<std::int64_t>::min();
    // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<std::int64_t>(v);
}

// The value changes only on a commit. Typing is checked only once a text has been rejected, so
// first-time typing raises no errors. If a validator refuses an empty text, committing "" stores
// the message and the pending text; typing "a" then removes the message, and committing "a" sets
// the value.
RowResult text_row(Ui& ui, PropertyFields& property, EditorSlot& slot, WidgetId input,
                   const RowEventContext& context, const UiEvent& event) {
    const bool committed =
        event.get<UiEvent::EditCommitted>() && event.get<UiEvent::EditCommitted>()->widget == input;
    const bool changed =
        event.get<UiEvent::TextChanged>() && event.get<UiEvent::TextChanged>()->widget == input;
    if (!committed && !(changed && slot.pending_text)) return RowResult::none;

    std::string text(ui.text(input));
    std::optional<std::string> error = first_validation_error(context.validators, text, ui);
    if (committed && !error) {
        ui.set_tooltip(input, std::nullopt);
        return commit_property(property, slot, PropertyValue{PropertyValue::Text{std::move(text)}});
    }
    // Kept even when the text is now valid: it is not yet the property's value, so a rebuild must
    // go on showing it, and later typing must go on being checked.
    if (changed) slot.pending_text = text;
    if (!error) {
        slot.error.reset();
        ui.set_tooltip(input, std::nullopt);
        return RowResult::refresh;
    }
    if (committed) slot.pending_text = std::move(text);
    // The same message is already on screen, so no rebuild is needed; the pending text was brought
    // up to date above.
    if (error == slot.error) return RowResult::none;
    ui.set_tooltip(input, error);
    slot.error = std::move(error);
    return RowResult::refresh;
}

RowResult number_row(Ui& ui, PropertyFields& property, EditorSlot& slot, const NumberFieldIds& ids,
                     const UiEvent& event) {
    NumberField* field = slot.editor.number();
    if (!field || !field->handle_event(ui, ids, event)) return RowResult::none;
    // The kind decides how the field's double is stored: a field at 2.7 commits 2 for an Integer
    // and 2.7 for a Number.
    if (property.kind.get<PropertyKind::Integer>())
        return commit_property(property, slot,
                               PropertyValue{PropertyValue::Integer{whole(field->value)}});
    return commit_property(property, slot, PropertyValue{PropertyValue::Number{field->value}});
}

RowResult color_row(Ui& ui, PropertyFields& property, EditorSlot& slot, std::size_t index,
                    const PropertyEditorWidgets::Color& widgets, const RowEventContext& context,
                    const UiEvent& event) {
    if (const auto* click = event.get<UiEvent::Click>()) {
        if (widgets.swatch.is_none() || click->widget != widgets.swatch) return RowResult::none;
        // Closes whichever popup is open, another row's included, so there is at most one. A click
        // on the swatch the popup belongs to stops at that; any other swatch goes on to open its
        // own. The context is const, but its popup refers to the grid's optional, so the grid sees
        // the change.
        std::optional<ColorPopup> open = std::exchange(context.popup, std::nullopt);
        if (open && open->index == index) return RowResult::refresh;
        const auto* color = property.value.get<PropertyValue::Color>();
        if (context.picker_images && color) {
            Point anchor;
            // Places the popup just below the swatch, with a gap that grows with the scale: y 100,
            // height 20 and scale 2 give 124. Without a rectangle the anchor keeps its default.
            if (const std::optional<Rect> rect = ui.rect(widgets.swatch))
                anchor = Point{rect->x, rect->y + rect->height + 2.0f * ui.scale_factor()};
            context.popup.emplace(
                ColorPopup{ColorPicker(color->value, *context.picker_images, anchor), index});
        }
        return RowResult::refresh;
    }
    const auto* commit = event.get<UiEvent::EditCommitted>();
    if (!commit || commit->widget != widgets.input) return RowResult::none;
    RowResult result = RowResult::none;
    if (const std::optional<Rgba> read = Color::from_hex(ui.text(widgets.input)))
        result = commit_property(property, slot, PropertyValue{PropertyValue::Color{*read}});
    // Runs whether or not the text could be read. A readable one is rewritten in the form hex_text
    // gives, an unreadable one is replaced by the unchanged value, and an open picker for this row
    // follows.
    if (const auto* now = property.value.get<PropertyValue::Color>()) {
        ui.set_input_text(widgets.input, Color::hex_text(now->value));
        if (context.popup && context.popup->index == index)
            context.popup->picker.set_color(now->value);
    }
    return result;
}

RowResult choice_row(Ui& ui, PropertyFields& property, EditorSlot& slot, const SelectBuild& widgets,
                     const UiEvent& event) {
    Select* select = slot.editor.select();
    if (!select) return RowResult::none;
    const std::optional<SelectChange> answer = select->handle_event(ui, widgets, event);
    if (!answer) return RowResult::none;
    // An answer other than a selection changes the select's own state and not the value, so a
    // rebuild is enough.
    if (answer->kind != SelectChange::selected) return RowResult::refresh;
    const RowResult result =
        commit_property(property, slot, PropertyValue{PropertyValue::Choice{answer->index}});
    // Choosing the chosen option still closed the menu.
    return result == RowResult::none ? RowResult::refresh : result;
}

RowResult date_row(Ui& ui, PropertyFields& property, EditorSlot& slot,
                   const DatePickerWidgets& widgets, const UiEvent& event) {
    DatePicker* picker = slot.editor.date();
    if (!picker) return RowResult::none;
    const DatePickerChange answer = picker->handle_event(ui, widgets, event);
    // NotMine leaves the event to the remaining rows; any other answer without a new value still
    // asks for a rebuild.
    if (answer.get<DatePickerChange::NotMine>()) return RowResult::none;
    if (const auto* chosen = answer.get<DatePickerChange::ValueChanged>())
        return commit_property(property, slot, PropertyValue{PropertyValue::Date{chosen->value}});
    return RowResult::refresh;
}

}  // namespace

// An accepted value always ends the slot's error and pending text, even when it equals the current
// one. Going back to the old value after an error gives refresh, because the error line has to
// disappear; without an error it gives none, and the owner hears of no change.
RowResult commit_property(PropertyFields& property, EditorSlot& slot, PropertyValue v) {
    const bool had_error = slot.error.has_value();
    slot.error.reset();
    slot.pending_text.reset();
    if (v == property.value) return had_error ? RowResult::refresh : RowResult::none;
    property.value = std::move(v);
    return RowResult::value;
}

// The widgets come from the last build and the slot from the present, so the number, select and
// date handlers check that the slot still holds their editor. A read-only row matches no case and
// gives none.
RowResult property_row_event(Ui& ui, PropertyFields& property, EditorSlot& slot, std::size_t index,
                             const PropertyEditorWidgets& widgets, const RowEventContext& context,
                             const UiEvent& event) {
    if (const auto* text = widgets.get<PropertyEditorWidgets::Text>())
        return text_row(ui, property, slot, text->input, context, event);
    if (const auto* number = widgets.get<PropertyEditorWidgets::Number>())
        return number_row(ui, property, slot, number->ids, event);
    if (const auto* check = widgets.get<PropertyEditorWidgets::Bool>()) {
        const auto* toggled = event.get<UiEvent::Toggled>();
        if (!toggled || toggled->widget != check->check) return RowResult::none;
        return commit_property(property, slot,
                               PropertyValue{PropertyValue::Bool{toggled->checked}});
    }
    if (const auto* color = widgets.get<PropertyEditorWidgets::Color>())
        return color_row(ui, property, slot, index, *color, context, event);
    if (const auto* choice = widgets.get<PropertyEditorWidgets::Choice>())
        return choice_row(ui, property, slot, choice->select, event);
    if (const auto* date = widgets.get<PropertyEditorWidgets::Date>())
        return date_row(ui, property, slot, date->picker, event);
    return RowResult::none;
}

// The property and slot must be those at popup->index. An empty result lets the event go on to the
// rows, while RowResult::none uses it up without a change. view.picker is empty until a build has
// run with the popup open.
std::optional<RowResult> color_popup_event(Ui& ui, std::optional<ColorPopup>& popup,
                                           const PropertyGridView& view, PropertyFields& property,
                                           EditorSlot& slot, const UiEvent& event) {
    if (!popup || !view.picker) return std::nullopt;
    const PropertyEditorWidgets* widgets = view.widgets_of(popup->index);
    const auto* color = widgets ? widgets->get<PropertyEditorWidgets::Color>() : nullptr;

    // The press on the picker's own swatch asks to close it; the click that follows does.
    if (const auto* dismiss = event.get<UiEvent::DismissPopup>();
        dismiss && color && !color->swatch.is_none() && ui.contains(color->swatch)) {
        // Closing on the press would leave no popup for the click to find, and color_row would
        // open it again. The widget hit may be the colour patch inside the button, hence the
        // ancestor test.
        const WidgetId hit = UiInternal::pointer(ui).hit;
        if (!hit.is_none() && ui.contains(hit) && ui.is_ancestor(hit, color->swatch))
            return RowResult::none;
    }

    switch (popup->picker.handle_event(ui, *view.picker, event)) {
        case PickerResponse::nothing:
            return std::nullopt;
        case PickerResponse::close:
            popup.reset();
            return RowResult::refresh;
        case PickerResponse::changed:
            break;
    }
    const Rgba picked = popup->picker.color();
    // The hex input follows the picker at once, but it may be gone from the Ui by now.
    if (color && ui.contains(color->input))
        ui.set_input_text(color->input, Color::hex_text(picked));
    const RowResult result =
        commit_property(property, slot, PropertyValue{PropertyValue::Color{picked}});
    // The picker itself has changed even if the resulting colour is the same, so it still needs a
    // rebuild.
    return result == RowResult::none ? RowResult::refresh : result;
}

}  // namespace vorla
