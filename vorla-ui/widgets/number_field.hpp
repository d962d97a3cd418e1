#pragma once
// NumberField: one number between a minimum and a maximum, edited through a text input with
// a decrease and an increase button beside it, the Up and Down keys, a drag on its label or
// a typed and committed number. The owner keeps the field across passes, builds it on every
// pass and hands it every UiEvent; the field answers whether its value changed.
//
// Every change is rounded to the field's decimals (halves away from zero), then clamped, so
// `value` always lies within min..max. Misuse by the caller (a NaN, an empty range, a step
// not above 0) stops the program; text that is no number only shows the value again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
struct UiEvent;

// What NumberField::build made; `label` is none without a label.
struct NumberFieldIds {
    WidgetId row;
    WidgetId label;
    WidgetId input;
    WidgetId decrease;
    WidgetId increase;

    bool operator==(const NumberFieldIds&) const = default;
};

struct NumberField {
    // While the user drags on the label: where the pointer's x began and the value then.
    struct Drag {
        float start_x = 0.0f;
        double start_value = 0.0;
    };

    double value = 0.0;
    double min = 0.0;
    double max = 0.0;
    double step = 1.0;
    std::size_t decimals = 0;
    std::optional<std::string> label;
    // The input's name for screen readers, in place of `label`.
    std::optional<std::string> access_label;
    std::optional<float> label_width;  // logical pixels; none: as wide as the label
    float input_width = 72.0f;         // logical pixels
    // Given the row's default Style, answers the one to use.
    std::function<Style(Style)> row_style;
    std::optional<Drag> drag;

    // The value clamped into min..max, decimals from the step. Stops for min above max or a
    // NaN bound, then for a step not above 0, then for a NaN value.
    NumberField(double value, double min, double max, double step);
    // Whole numbers: step 1, 0 decimals. Bounds beyond ±2^53 stop, before the range check.
    static NumberField integer(std::int64_t value, std::int64_t min, std::int64_t max);
    // The smallest k of 0..5 at which step × 10^k is whole within 1e-9; else 6.
    static std::size_t decimals_for_step(double step);

    // Rounds to the decimals and clamps; a NaN stops.
    void set_value(double value);

    NumberFieldIds build(Ui& ui, WidgetId parent) const;
    // Answers true when the value changed.
    bool handle_event(Ui& ui, const NumberFieldIds& ids, const UiEvent& event);

    // `v` rounded to the decimals, halves away from zero, and clamped into min..max.
    double rounded(double v) const;
};

}  // namespace vorla
