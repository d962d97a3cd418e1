#pragma once
// Texts of single plot values: tick labels, the pointer read-out and the accessible label.
// Large and tiny magnitudes are written in scientific notation with the shortest mantissa
// that reads back exactly; everything else in the locale's fixed-point form.

#include <cstddef>
#include <string>

namespace vorla {

struct Locale;

// The shortest text that reads back as `value`, its exponent without a plus sign or
// leading zeros ("1e9", "5e-7", "0.25", "-1"); "inf", "-inf" and "NaN". Used in messages.
std::string shortest_text(double value);

// Scientific when |value| >= 1e9 or 0 < |value| < 1e-6 (the decimals are then ignored and
// no digits are grouped), else the locale's grouped fixed-point text with that many decimals.
std::string format_plot_value(double value, std::size_t decimals, const Locale& locale);

// "–" for NaN, "∞" and "-∞"; whole numbers without decimals, others with three.
std::string format_plot_number(double value, const Locale& locale);

}  // namespace vorla
