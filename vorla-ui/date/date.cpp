/*
 * Does calendar arithmetic on plain counts: days since 1970-01-01 for add_days and weekday, months
 * since January of year 0 for add_months. Each sum saturates, is clamped to the supported range
 * and is then turned back into a date. from_parts is the checked way in; the arithmetic itself
 * does not test that the fields form a real date.
 */
#include "vorla-ui/date/date.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Months counted from January of year 0: -9999-01 and 9999-12.
constexpr std::int64_t min_month_index = std::int64_t{Date::min_year} * 12;
constexpr std::int64_t max_month_index = std::int64_t{Date::max_year} * 12 + 11;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // Division truncates towards zero, so month index -1 would land in year 0; stepping down gives
    // year -1, whose December it is.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum overflows only when both terms have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

bool Date::is_leap_year(std::int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint8_t Date::days_in_month(std::int32_t year, std::uint8_t month) {
    if (month < 1 || month > 12)
        broken_invariant(fmt::format("Date::days_in_month: month {} is not 1 to 12", static_cast<unsigned>(month)));
    static constexpr std::uint8_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : lengths[month - 1];
}

std::optional<Date> Date::from_parts(std::int32_t year, std::uint8_t month, std::uint8_t day) {
    // The month is tested before days_in_month is called, because that function aborts on a month
    // outside 1 to 12.
    if (year < min_year || year > max_year || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
    return Date{year, month, day};
}

// <chrono>'s civil calendar is the standard days-from-civil and civil-from-days pair.
std::int64_t Date::day_count() const {
    const std::chrono::year_month_day civil{std::chrono::year{year}, std::chrono::month{month},
                                            std::chrono::day{day}};
    return std::chrono::sys_days{civil}.time_since_epoch().count();
}

Date Date::from_day_count(std::int64_t days) {
    // Clamping comes first so that the year fits what std::chrono::year can hold.
    const std::int64_t clamped = std::clamp(days, min_day_count, max_day_count);
    const std::chrono::year_month_day civil{
        std::chrono::sys_days{std::chrono::days{static_cast<std::chrono::days::rep>(clamped)}}};
    return Date{static_cast<int>(civil.year()), static_cast<std::uint8_t>(unsigned{civil.month()}),
                static_cast<std::uint8_t>(unsigned{civil.day()})};
}

Date Date::add_days(std::int64_t days) const {
    return from_day_count(saturating_add(day_count(), days));
}

Date Date::add_months(std::int64_t months) const {
    // 2024-01-31 plus one month gives index 24289, which is February 2024, and the day drops from
    // 31 to 29. Only the month is clamped, so a huge count from the 5th ends on 9999-12-05.
    const std::int64_t index = std::clamp(
        saturating_add(std::int64_t{year} * 12 + (month - 1), months), min_month_index, max_month_index);
    const auto new_year = static_cast<std::int32_t>(floor_div(index, 12));
    const auto new_month = static_cast<std::uint8_t>(index - std::int64_t{new_year} * 12 + 1);
    return Date{new_year, new_month, std::min(day, days_in_month(new_year, new_month))};
}

std::uint8_t Date::weekday() const {
    // Day 0 was a Thursday, so adding 3 makes Monday 0. Before 1970 the remainder can be negative:
    // day -4 gives -1, which becomes 6, a Sunday.
    const std::int64_t r = (day_count() + 3) % 7;
    return static_cast<std::uint8_t>(r < 0 ? r + 7 : r);
}

}  // namespace vorla
