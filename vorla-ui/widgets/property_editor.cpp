/*
 * Picks the editing widget that suits a property's kind and later brings a new property value into
 * that widget. from_property makes the editor, and update_value then works by which widget is
 * held, falling back on from_property when a choice has moved.
 */
#include "vorla-ui/widgets/property_editor.hpp"

#include <utility>

namespace vorla {

// An editor is made only when kind and value agree, such as a Number kind with a Number value; a
// mismatch or a read-only property gives an empty one.
PropertyEditor PropertyEditor::from_property(const PropertyFields& property) {
    if (property.read_only) return {};
    const PropertyValue& value = property.value;
    if (const auto* kind = property.kind.get<PropertyKind::Number>()) {
        if (const auto* v = value.get<PropertyValue::Number>()) {
            NumberField field(v->value, kind->min, kind->max, kind->step);
            // Set as the access label, not `label`, so the field builds no label cell and has
            // nothing to drag on.
            field.access_label = property.label;
            return {std::move(field)};
        }
    } else if (const auto* kind = property.kind.get<PropertyKind::Integer>()) {
        if (const auto* v = value.get<PropertyValue::Integer>()) {
            NumberField field = NumberField::integer(v->value, kind->min, kind->max);
            field.access_label = property.label;
            return {std::move(field)};
        }
    } else if (const auto* kind = property.kind.get<PropertyKind::Choice>()) {
        if (const auto* v = value.get<PropertyValue::Choice>()) {
            auto select = std::make_unique<Select>();
            select->options = kind->options;
            select->selected = v->index;
            return {std::move(select)};
        }
    } else if (property.kind.get<PropertyKind::Date>()) {
        if (const auto* v = value.get<PropertyValue::Date>()) return {DatePicker(v->value)};
    }
    return {};
}

void PropertyEditor::update_value(const PropertyFields& property) {
    const PropertyValue& value = property.value;
    if (NumberField* field = number()) {
        // Integer and Number properties share NumberField, so the value's own type decides the
        // conversion.
        if (const auto* v = value.get<PropertyValue::Number>())
            field->set_value(v->value);
        else if (const auto* i = value.get<PropertyValue::Integer>())
            field->set_value(static_cast<double>(i->value));
    } else if (Select* chooser = select()) {
        // Rebuilding replaces the Select that `chooser` points to, so the pointer must not be used
        // afterwards.
        if (const auto* v = value.get<PropertyValue::Choice>(); v && v->index != chooser->selected)
            *this = from_property(property);
    } else if (DatePicker* picker = date()) {
        if (const auto* v = value.get<PropertyValue::Date>()) picker->value = v->value;
    }
}

}  // namespace vorla
