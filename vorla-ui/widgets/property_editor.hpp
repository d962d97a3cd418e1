#pragma once
// PropertyEditor: the state a property grid's editor keeps from frame to frame (a number
// field's drag, a select's open menu, a date picker's calendar), and EditorSlot, the editor
// with the text a validator last rejected. A grid keeps one slot per property and carries a
// slot over while its property keeps its kind, label and read-only flag, so rebuilds and
// new values from the owner never interrupt what the user is doing.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vorla-ui/widgets/date_picker.hpp"
#include "vorla-ui/widgets/number_field.hpp"
#include "vorla-ui/widgets/property_value.hpp"
#include "vorla-ui/widgets/select.hpp"

namespace vorla {

struct PropertyEditor {
    // Text, Bool and Color keep nothing; neither does a read-only property, or a value that
    // does not belong to its kind.
    struct None {
        bool operator==(const None&) const = default;
    };

    std::variant<None, NumberField, std::unique_ptr<Select>, DatePicker> state;

    // A field for a Number or Integer, a closed select for a Choice, a picker for a Date;
    // None for the rest. The field takes the property's label as its accessible name.
    static PropertyEditor from_property(const PropertyFields& property);
    // The editor follows the property's new value: the field takes it, a select whose index
    // differs starts over closed, the picker takes the date and keeps its popup.
    void update_value(const PropertyFields& property);

    NumberField* number() { return std::get_if<NumberField>(&state); }
    Select* select() {
        auto* held = std::get_if<std::unique_ptr<Select>>(&state);
        return held ? held->get() : nullptr;
    }
    DatePicker* date() { return std::get_if<DatePicker>(&state); }
};

struct EditorSlot {
    PropertyEditor editor;
    std::optional<std::string> error;         // the last rejected text's message
    std::optional<std::string> pending_text;  // that text, still shown in the editor
    // The owner set a new value: the next build puts its text into the editor's input even
    // when the text it builds with is the one it built with before.
    bool show_value = false;
};

}  // namespace vorla
