/*
 * Writes single numbers as text, with or without a locale. The locale functions build on one
 * another: the outer one settles NaN, infinities and the number of decimals, the inner one chooses
 * between scientific and grouped form, and the scientific form shares its digits with the plain
 * shortest text.
 */
#include "vorla-ui/plot/plot_number.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "vorla-ui/locale.hpp"

namespace vorla {

namespace {

// <charconv>'s shortest text (in scientific notation when asked), with "e+09" written as
// "e9" and "e-07" as "e-7".
std::string shortest_in(double value, bool scientific) {
    if (std::isnan(value)) return "NaN";
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    std::array<char, 64> buffer;
    char* const last = buffer.data() + buffer.size();
    const auto written = scientific ? std::to_chars(buffer.data(), last, value, std::chars_format::scientific)
                                    : std::to_chars(buffer.data(), last, value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    // Plain numbers and "inf" have no exponent to tidy.
    if (e == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, e + 1));
    std::string_view exponent = text.substr(e + 1);
    if (exponent.starts_with('-')) out += '-';
    if (exponent.starts_with('-') || exponent.starts_with('+')) exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out += exponent;
    return out;
}

}  // namespace

std::string shortest_text(double value) { return shortest_in(value, false); }

std::string format_plot_value(double value, std::size_t decimals, const Locale& locale) {
    const double magnitude = std::fabs(value);
    // Zero is left out of the tiny range and so keeps its fixed form.
    if (magnitude >= 1e9 || (magnitude > 0 && magnitude < 1e-6)) {
        return locale.with_decimal_separator(shortest_in(value, true));
    }
    return locale.format_number_grouped(value, decimals);
}

std::string format_plot_number(double value, const Locale& locale) {
    // NaN and infinities leave first, as infinity equals its own trunc and would pass for a whole
    // number below.
    if (std::isnan(value)) return "\u2013";
    if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
    return format_plot_value(value, value == std::trunc(value) ? 0 : 3, locale);
}

}  // namespace vorla
