#pragma once
// Cell numbers: when a table cell's text counts as a number, and its value. Only plain
// decimals count: an optional sign, ASCII digits and at most one full stop, with blanks
// around them; no exponents, digit groups or other scripts' digits.

#include <optional>
#include <string_view>

namespace vorla {

// Cell digits are the ASCII digits only.
constexpr bool is_cell_digit(char c) { return c >= '0' && c <= '9'; }

// The value of the trimmed text, rounded correctly to the nearest double; none when the
// text is no number. Values beyond the range of a double read as an infinity of the text's
// sign, values too small for it as a zero of that sign.
std::optional<double> parse_cell_number(std::string_view text);

}  // namespace vorla
