/*
 * Turns dates and numbers into text and back, following the separators and the order stored in a
 * Locale. Writing first makes plain ASCII digits with a full stop and then puts the locale's
 * separators in; reading goes the other way and normalises the text before converting it.
 * Separators are code points that may take several UTF-8 bytes, so searching and splitting use
 * their encoded form. Text that cannot be read gives an empty optional, whereas asking for too
 * many decimals stops the program. The methods change nothing in the Locale, so they can be called
 * in any order.
 */
#include "vorla-ui/locale.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/blanks.hpp"
#include "vorla-ui/cell_number.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

std::string utf8_of(char32_t c) {
    std::string out;
    text::append_utf8(out, c);
    return out;
}

// The width is a minimum: 7 at width 2 gives "07", while 12345 at width 4 keeps all five digits.
void append_padded(std::string& out, unsigned value, int width) {
    fmt::format_to(std::back_inserter(out), "{:0{}}", value, width);
}

}  // namespace

std::string Locale::with_decimal_separator(std::string text) const {
    const char32_t separator = decimal_separator;
    if (separator == U'.') return text;
    // An ASCII separator is one byte, like the full stop, so it can be replaced in place. Wider
    // ones need the text rebuilt below.
    if (separator < 0x80) {
        std::replace(text.begin(), text.end(), '.', static_cast<char>(separator));
        return text;
    }
    const std::string wide = utf8_of(separator);
    std::string out;
    out.reserve(text.size() + wide.size());
    for (const char c : text) {
        if (c == '.')
            out += wide;
        else
            out += c;
    }
    return out;
}

namespace {

// These three spaces count as the same group separator when reading, so a typed ordinary space
// matches a locale that writes a no-break one.
bool is_space_group(char32_t c) { return c == U' ' || c == U'\u00a0' || c == U'\u202f'; }

bool all_ascii_digits(std::string_view piece) {
    return std::all_of(piece.begin(), piece.end(), is_cell_digit);
}

// A piece of 1 to 4 ASCII digits, read as a number.
std::optional<unsigned> date_piece(std::string_view piece) {
    // The limit of four digits keeps the value at 9999 or less, so the sum below cannot overflow.
    if (piece.empty() || piece.size() > 4 || !all_ascii_digits(piece)) return std::nullopt;
    unsigned value = 0;
    for (const char c : piece) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

}  // namespace

std::string Locale::format_date(const Date& date) const {
    std::string year;
    if (date.year < 0) year += '-';
    // The sign is written apart so that the padding counts digits only: year -5 becomes "-0005".
    // Widening to 64 bits before negating matters because the smallest 32-bit value has no
    // positive 32-bit counterpart.
    append_padded(year, static_cast<unsigned>(date.year < 0 ? -std::int64_t{date.year} : date.year), 4);
    std::string month;
    append_padded(month, date.month, 2);
    std::string day;
    append_padded(day, date.day, 2);
    const std::string separator = utf8_of(date_separator);
    switch (date_order) {
        case DateOrder::DayMonthYear: return day + separator + month + separator + year;
        case DateOrder::YearMonthDay: return year + separator + month + separator + day;
        case DateOrder::MonthDayYear: break;
    }
    return month + separator + day + separator + year;
}

std::optional<Date> Locale::parse_date(std::string_view text) const {
    std::string_view rest = trim_blanks(text);
    bool negative = false;
    // With the year first, its sign has to come off before splitting. If "-" is also the
    // separator, "-0044-03-15" would otherwise split into four pieces, the first one empty.
    if (date_order == DateOrder::YearMonthDay && rest.starts_with('-')) {
        negative = true;
        rest.remove_prefix(1);
    }
    const std::string separator = utf8_of(date_separator);
    std::array<std::string_view, 3> pieces;
    std::size_t count = 0;
    for (;;) {
        const std::size_t at = rest.find(separator);
        // Checked before storing, so a fourth piece ends the parse instead of being written past
        // the array.
        if (count == pieces.size()) return std::nullopt;
        pieces[count++] = rest.substr(0, at);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + separator.size());
    }
    if (count != 3) return std::nullopt;

    std::string_view day;
    std::string_view month;
    std::string_view year;
    switch (date_order) {
        case DateOrder::DayMonthYear: day = pieces[0], month = pieces[1], year = pieces[2]; break;
        case DateOrder::MonthDayYear: month = pieces[0], day = pieces[1], year = pieces[2]; break;
        case DateOrder::YearMonthDay: year = pieces[0], month = pieces[1], day = pieces[2]; break;
    }
    // In the other orders the year comes last and its sign is found only after the split, as in
    // "3/15/-44". A second sign stays in the piece and fails the digit test.
    if (!negative && year.starts_with('-')) {
        negative = true;
        year.remove_prefix(1);
    }
    const std::optional<unsigned> d = date_piece(day);
    const std::optional<unsigned> m = date_piece(month);
    const std::optional<unsigned> y = date_piece(year);
    // Day and month are narrowed to 8 bits below; without this bound 257 would wrap round to 1.
    if (!d || !m || !y || *d >= 256 || *m >= 256) return std::nullopt;
    std::int32_t full_year = static_cast<std::int32_t>(*y);
    // The number of typed digits decides, not the value: "24" becomes 2024, "0024" stays year 24
    // and "-24" stays -24.
    if (negative)
        full_year = -full_year;
    else if (year.size() <= 2)
        full_year += 2000;
    // A month of 99 gets this far, so whether the date exists in the calendar is decided by
    // from_parts.
    return Date::from_parts(full_year, static_cast<std::uint8_t>(*m), static_cast<std::uint8_t>(*d));
}

std::string Locale::format_number(double value, std::optional<std::size_t> decimals) const {
    if (decimals && *decimals > max_decimals)
        broken_invariant(fmt::format("Locale::format_number: {} decimals is more than {}", *decimals, max_decimals));
    // Values that are not finite return here, so the digit buffer and the separator replacement
    // only see real digits.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Sign, up to 309 whole digits, the point and the decimals.
    std::string text(1 + 309 + 1 + decimals.value_or(std::numeric_limits<double>::max_digits10 + 324), '\0');
    // Without a count the buffer allows 17 + 324 = 341 decimals, since the smallest double has its
    // first nonzero digit at the 324th decimal.
    char* first = text.data();
    char* last = text.data() + text.size();
    const std::to_chars_result written =
        decimals ? std::to_chars(first, last, value, std::chars_format::fixed, static_cast<int>(*decimals))
                 : std::to_chars(first, last, value, std::chars_format::fixed);
    // Running out of room would mean the size above is wrong, not the input, so it is treated as a
    // broken invariant.
    ensure(written.ec == std::errc(), "Locale::format_number: the buffer holds every fixed-point text");
    text.resize(static_cast<std::size_t>(written.ptr - first));
    return with_decimal_separator(std::move(text));
}

std::string Locale::format_number_grouped(double value, std::optional<std::size_t> decimals) const {
    std::string text = format_number(value, decimals);
    if (!group_separator) return text;
    std::string_view rest = text;
    std::string out;
    // The sign is set aside because it would count as a digit: "-123456" would become "-,123,456".
    if (rest.starts_with('-')) {
        out += '-';
        rest.remove_prefix(1);
    }
    // If there is no decimal separator, `whole` is the entire rest and the fraction stays empty.
    // Otherwise the fraction keeps its separator.
    const std::size_t point = rest.find(utf8_of(decimal_separator));
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point);
    const std::string group = utf8_of(*group_separator);
    out.reserve(text.size() + whole.size() / 3 * group.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one at i =
        // 1 (6 left) and i = 4 (3 left), giving "1,234,567". The test on i prevents a leading
        // separator for 123456. "inf" and "NaN" have three letters and pass unchanged.
        if (i >= 1 && (whole.size() - i) % 3 == 0) out += group;
        out += whole[i];
    }
    out += fraction;
    return out;
}

std::optional<double> Locale::parse_number(std::string_view text) const {
    const std::string_view trimmed = trim_blanks(text);
    std::string normal;
    normal.reserve(trimmed.size());
    for (std::size_t at = 0; at < trimmed.size();) {
        const text::Decoded d = text::decode_utf8(trimmed, at);
        const std::string_view bytes = trimmed.substr(at, d.length);
        at += d.length;
        // Group separators are dropped wherever they stand, without checking the group sizes: in
        // the English locale "1,23" reads as 123. This test comes before the decimal one, so it
        // wins if both separators are the same.
        const bool dropped = group_separator &&
                             (is_space_group(*group_separator) ? is_space_group(d.c) : d.c == *group_separator);
        if (dropped) continue;
        // A full stop that is not the group separator is copied as it is, so it also works as the
        // point in a locale with a decimal comma.
        if (d.c == decimal_separator)
            normal += '.';
        else
            normal += bytes;
    }
    std::string_view body = normal;
    if (body.starts_with('+') || body.starts_with('-')) body.remove_prefix(1);
    const auto points = std::count(body.begin(), body.end(), '.');
    const bool digits_and_point = std::all_of(body.begin(), body.end(), [](char c) { return is_cell_digit(c) || c == '.'; });
    // The digit test is needed because all_of holds for an empty body; it turns away "", "-" and
    // ".".
    if (!digits_and_point || points > 1 || std::none_of(body.begin(), body.end(), is_cell_digit))
        return std::nullopt;
    // The normalised text is a plain decimal now; the cell reader turns it into a double.
    const std::optional<double> value = parse_cell_number(normal);
    // A long enough run of digits exceeds the range of a double, so the result is checked for
    // being finite as well.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace vorla
