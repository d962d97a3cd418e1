#pragma once
// The typed values of a property grid: what a property holds (PropertyValue), what its editor
// edits (PropertyKind, with the editor's parameters) and the fields every property has apart
// from its owner's key. The two variants list the same seven shapes in the same order, so a
// value belongs to a kind exactly when their indices agree.
//
// Values compare as their payloads do: texts byte for byte, floats by ordinary floating-point
// equality (a NaN equals nothing), dates including whether there is one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorla-ui/date/date.hpp"
#include "vorla-ui/palette.hpp"

namespace vorla {

struct Locale;

struct PropertyKind {
    struct Text {
        bool operator==(const Text&) const = default;
    };
    struct Number {
        double min = 0.0;
        double max = 0.0;
        double step = 1.0;
        bool operator==(const Number&) const = default;
    };
    struct Integer {
        std::int64_t min = 0;
        std::int64_t max = 0;
        bool operator==(const Integer&) const = default;
    };
    struct Bool {
        bool operator==(const Bool&) const = default;
    };
    struct Color {
        bool operator==(const Color&) const = default;
    };
    struct Choice {
        std::vector<std::string> options;
        bool operator==(const Choice&) const = default;
    };
    struct Date {
        bool operator==(const Date&) const = default;
    };

    std::variant<Text, Number, Integer, Bool, Color, Choice, Date> shape;

    std::size_t index() const { return shape.index(); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&shape);
    }
    // "text", "a number", "a whole number", "a bool", "a color", "a choice", "a date".
    std::string_view name() const;

    // Same shape and equal parameters; a NaN bound never matches.
    bool operator==(const PropertyKind&) const = default;
};

struct PropertyValue {
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Number {
        double value = 0.0;
        bool operator==(const Number&) const = default;
    };
    struct Integer {
        std::int64_t value = 0;
        bool operator==(const Integer&) const = default;
    };
    struct Bool {
        bool value = false;
        bool operator==(const Bool&) const = default;
    };
    struct Color {
        Rgba value;
        bool operator==(const Color&) const = default;
    };
    struct Choice {
        std::size_t index = 0;
        bool operator==(const Choice&) const = default;
    };
    struct Date {
        std::optional<vorla::Date> value;
        bool operator==(const Date&) const = default;
    };

    std::variant<Text, Number, Integer, Bool, Color, Choice, Date> held;

    std::size_t index() const { return held.index(); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&held);
    }
    bool belongs_to(const PropertyKind& kind) const { return index() == kind.index(); }

    bool operator==(const PropertyValue&) const = default;
};

// The variant's name and the payload in parentheses, as misuse messages show a value:
// "Number(1.0)", "Text(\"a\")", "Color(Rgba { r: 1.0, g: 0.5, b: 0.0, a: 1.0 })".
std::string debug_form(const PropertyValue& value);

// What a property has besides its key, in the order of its fields.
struct PropertyFields {
    PropertyKind kind;
    std::string label;                       // left of the editor
    std::optional<std::string> category;     // shown together under this header
    std::optional<std::string> description;  // the label's tooltip
    PropertyValue value;
    bool read_only = false;  // shown as text, without an editor
};

// The text an editor or a read-only row shows for a value: numbers in the locale with the
// decimals of the kind's step (0 for integers), colours as hex text, a choice's option, a
// date in the locale's order; empty for a bool and for no date. A number held by another
// kind, or a choice past its options, is a broken invariant.
std::string property_value_text(const Locale& locale, const PropertyFields& property);

}  // namespace vorla
