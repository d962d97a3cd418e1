#pragma once
// The words and conventions with which the framework shows and reads dates and numbers.
// A plain value: a default-made Locale is the built-in English one (en-US), and each Ui
// holds its own copy. Numbers are written and read with <charconv> only, so the C
// library's locale never changes a text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/date/date.hpp"

namespace vorla {

enum class DateOrder : std::uint8_t { DayMonthYear = 0, MonthDayYear = 1, YearMonthDay = 2 };

struct Locale {
    // More decimals than this are a caller's mistake.
    static constexpr std::size_t max_decimals = 65535;

    std::string language_tag = "en-US";
    std::array<std::string, 12> month_names = {"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
    std::array<std::string, 12> short_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Monday first.
    std::array<std::string, 7> weekday_names = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                "Friday", "Saturday", "Sunday"};
    std::array<std::string, 7> short_weekday_names = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // The morning text first.
    std::array<std::string, 2> day_periods = {"AM", "PM"};
    char32_t decimal_separator = U'.';
    char32_t date_separator = U'/';
    std::optional<char32_t> group_separator = U',';
    bool right_to_left = false;
    DateOrder date_order = DateOrder::MonthDayYear;
    // 0 Monday to 6 Sunday.
    std::uint8_t first_weekday = 6;

    // The year zero-padded to 4 digits (a "-" before negative years), month and day to 2,
    // in the date order, joined by the date separator.
    std::string format_date(const Date& date) const;
    // A typed date: three pieces split at the date separator; a year of one or two digits
    // is 2000 plus its value. None for anything else or an invalid date.
    std::optional<Date> parse_date(std::string_view text) const;

    // With a count of decimals: fixed-point, rounded half to even on the exact value.
    // Without: the shortest text that reads back, never with an exponent; "NaN", "inf" and
    // "-inf" for the values that are not finite. A count above max_decimals stops.
    std::string format_number(double value, std::optional<std::size_t> decimals = std::nullopt) const;
    // format_number with the group separator between groups of three whole digits.
    std::string format_number_grouped(double value,
                                      std::optional<std::size_t> decimals = std::nullopt) const;
    // `text` with every full stop replaced by the decimal separator.
    std::string with_decimal_separator(std::string text) const;
    // The one reader of typed decimal numbers: group separators dropped, the decimal
    // separator read as a point, an optional sign, digits and at most one point. None for
    // anything else and for values that are not finite.
    std::optional<double> parse_number(std::string_view text) const;

    friend bool operator==(const Locale&, const Locale&) = default;
};

}  // namespace vorla
