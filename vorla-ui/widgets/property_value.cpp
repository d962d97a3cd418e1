/*
 * Turns property values into text in two independent forms, and names property kinds for messages.
 * The debug form depends on the value alone, while the displayed form also takes the locale and,
 * for numbers and choices, parameters of the property's kind. Both dispatch on the alternative the
 * value holds, so a kind that disagrees with its value is noticed just where the kind is
 * consulted.
 */
#include "vorla-ui/widgets/property_value.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/color/color.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/widgets/number_field.hpp"

namespace vorla {

namespace {

// A float as a debugger shows it: the shortest text that reads back, whole values with ".0".
std::string float_form(double v) {
    if (std::isnan(v)) return "NaN";
    // Both special cases return early because their text has neither a point nor an exponent, so
    // infinity would otherwise end up as "inf.0".
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    std::string text = fmt::format("{}", v);
    // 1.0 formats as "1" and becomes "1.0"; 0.5 has a point and 1e+20 an exponent, so both stay as
    // they are.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string_view PropertyKind::name() const {
    // Indexed by the variant's position, so the order must follow the alternatives of
    // PropertyKind::shape; a new kind needs its entry at the same place.
    static constexpr std::array<std::string_view, 7> names = {
        "text", "a number", "a whole number", "a bool", "a color", "a choice", "a date"};
    return names[index()];
}

std::string debug_form(const PropertyValue& value) {
    return std::visit(
        Overloaded{
            [](const PropertyValue::Text& v) { return fmt::format("Text({:?})", v.text); },
            [](const PropertyValue::Number& v) { return "Number(" + float_form(v.value) + ")"; },
            [](const PropertyValue::Integer& v) { return fmt::format("Integer({})", v.value); },
            [](const PropertyValue::Bool& v) { return fmt::format("Bool({})", v.value); },
            [](const PropertyValue::Color& v) {
                return fmt::format("Color(Rgba {{ r: {}, g: {}, b: {}, a: {} }})",
                                   float_form(v.value.r), float_form(v.value.g),
                                   float_form(v.value.b), float_form(v.value.a));
            },
            [](const PropertyValue::Choice& v) { return fmt::format("Choice({})", v.index); },
            [](const PropertyValue::Date& v) {
                if (!v.value) return std::string("Date(None)");
                return fmt::format("Date(Some({:04}-{:02}-{:02}))", v.value->year, v.value->month,
                                   v.value->day);
            },
        },
        value.held);
}

std::string property_value_text(const Locale& locale, const PropertyFields& property) {
    const PropertyValue& value = property.value;
    return std::visit(
        Overloaded{
            [&](const PropertyValue::Text& v) { return v.text; },
            [&](const PropertyValue::Number& v) {
                const auto* kind = property.kind.get<PropertyKind::Number>();
                if (!kind) broken_invariant("PropertyGrid: a property of " + debug_form(value));
                return locale.format_number(v.value, NumberField::decimals_for_step(kind->step));
            },
            [&](const PropertyValue::Integer& v) {
                return locale.format_number(static_cast<double>(v.value), 0);
            },
            [&](const PropertyValue::Bool&) { return std::string(); },
            [&](const PropertyValue::Color& v) { return Color::hex_text(v.value); },
            [&](const PropertyValue::Choice& v) {
                const auto* kind = property.kind.get<PropertyKind::Choice>();
                // A property of another kind counts as having no options, so the range check below
                // rejects every index and the kind is not dereferenced when null. With three
                // options, indices 0 to 2 pass and 3 stops.
                const std::size_t count = kind ? kind->options.size() : 0;
                if (v.index >= count)
                    broken_invariant(fmt::format(
                        "PropertyGrid: option {} of {} options is out of range", v.index, count));
                return kind->options[v.index];
            },
            [&](const PropertyValue::Date& v) {
                return v.value ? locale.format_date(*v.value) : std::string();
            },
        },
        value.held);
}

}  // namespace vorla
