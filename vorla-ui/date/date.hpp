#pragma once
// A calendar day of the proleptic Gregorian calendar from -9999-01-01 to 9999-12-31, with
// no time and no zone. Year 0 exists; -1 is the year before it. Arithmetic never leaves the
// range: it stops at the first or the last day.

#include <compare>
#include <cstdint>
#include <optional>

namespace vorla {

struct Date {
    static constexpr std::int32_t min_year = -9999;
    static constexpr std::int32_t max_year = 9999;
    // Days since 1970-01-01 of -9999-01-01 and 9999-12-31.
    static constexpr std::int64_t min_day_count = -4371587;
    static constexpr std::int64_t max_day_count = 2932896;

    std::int32_t year = 1970;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    // None unless the year is in range, the month 1..12 and the day 1..the month's length;
    // nothing is carried over (31 April is none).
    static std::optional<Date> from_parts(std::int32_t year, std::uint8_t month, std::uint8_t day);
    static bool is_leap_year(std::int32_t year);
    // The month must be 1..12.
    static std::uint8_t days_in_month(std::int32_t year, std::uint8_t month);
    // The day `days` after 1970-01-01, clamped to the range.
    static Date from_day_count(std::int64_t days);

    // Days since 1970-01-01, negative before it.
    std::int64_t day_count() const;
    // Saturating: the sum is clamped to the range.
    Date add_days(std::int64_t days) const;
    // The same day (or the month's last) `months` months later, clamped to the range.
    Date add_months(std::int64_t months) const;
    // Monday 0 to Sunday 6.
    std::uint8_t weekday() const;

    friend auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace vorla
