#include "vorla-ui/cell_number.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/blanks.hpp"

namespace vorla {

namespace {

bool all_digits(std::string_view part) { return std::all_of(part.begin(), part.end(), is_cell_digit); }

}  // namespace

std::optional<double> parse_cell_number(std::string_view text) {
    const std::string_view trimmed = trim_blanks(text);
    std::string_view body = trimmed;
    bool negative = false;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    const std::size_t point = body.find('.');
    const std::string_view integer = body.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    if (integer.empty() && fraction.empty()) return std::nullopt;
    if (!all_digits(integer) || !all_digits(fraction)) return std::nullopt;

    // The body goes to the reader without its sign: from_chars takes no plus sign.
    double value = 0.0;
    const char* end = body.data() + body.size();
    const auto [stop, error] = std::from_chars(body.data(), end, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // The reader answers the same for overflow and underflow: a value of 1 or more is
        // too large, one below 1 too small.
        const bool large = std::any_of(integer.begin(), integer.end(), [](char c) { return c != '0'; });
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || stop != end) {
        broken_invariant(fmt::format("the number {} does not parse: {}", trimmed,
                                     error != std::errc() ? std::make_error_code(error).message()
                                                          : std::string("trailing characters")));
    }
    return negative ? -value : value;
}

}  // namespace vorla
