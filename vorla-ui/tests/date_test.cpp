/*
 * Checks the calendar arithmetic of Date: which days exist, how dates convert to a count of days
 * from 1970-01-01 and back, and how adding days or months behaves. Years run from -9999 to 9999
 * with a year 0, under the Gregorian leap rule throughout. Making a date from parts refuses what
 * does not exist, while the arithmetic never fails and stops at the first or last date. The date
 * helper builds the values that are known to be valid.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "vorla-ui/date/date.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using testing::date;

TEST(Date, FromPartsAcceptsOnlyRealDaysInRange) {
    struct Case {
        std::int32_t year;
        unsigned month;
        unsigned day;
        bool valid;
    };
    // The leap rule goes on through year 0 and below: 0, -4 and -400 have a February 29, while
    // -100 does not, as a century not divisible by 400.
    for (const Case& c : {Case{2023, 2, 29, false}, {2024, 2, 29, true}, {1900, 2, 29, false},
                          {2000, 2, 29, true}, {0, 2, 29, true}, {-400, 2, 29, true}, {-100, 2, 29, false},
                          {-1, 2, 29, false}, {-4, 2, 29, true}, {9999, 12, 31, true}, {-9999, 1, 1, true},
                          {10000, 1, 1, false}, {-10000, 12, 31, false}, {2024, 0, 1, false},
                          {2024, 13, 1, false}, {2024, 1, 0, false}, {2024, 12, 31, true},
                          {2024, 11, 31, false}, {2024, 4, 31, false}, {2024, 4, 30, true}}) {
        // The table holds month and day as unsigned so that a failure prints them as numbers. They
        // are narrowed to bytes only here.
        const auto made = Date::from_parts(c.year, static_cast<std::uint8_t>(c.month), static_cast<std::uint8_t>(c.day));
        EXPECT_EQ(made.has_value(), c.valid) << c.year << "-" << c.month << "-" << c.day;
        if (made) {
            EXPECT_EQ(*made, (Date{c.year, static_cast<std::uint8_t>(c.month), static_cast<std::uint8_t>(c.day)}));
        }
    }
}

TEST(Date, OrdersByYearThenMonthThenDay) {
    EXPECT_LT(date(-1, 12, 31), date(0, 1, 1));
    EXPECT_LT(date(2024, 1, 31), date(2024, 2, 1));
    EXPECT_LT(date(2024, 2, 1), date(2024, 2, 2));
}

TEST(Date, DayCountsMatchTheCalendarAtItsEnds) {
    EXPECT_EQ(date(1970, 1, 1).day_count(), 0);
    EXPECT_EQ(date(1969, 12, 31).day_count(), -1);
    // 30 years of 365 days make 10950, the 7 leap days from 1972 to 1996 give 10957 for
    // 2000-01-01, and January and February add 31 + 29, so 11017.
    EXPECT_EQ(date(2000, 3, 1).day_count(), 11017);
    EXPECT_EQ(date(-9999, 1, 1).day_count(), Date::min_day_count);
    EXPECT_EQ(date(9999, 12, 31).day_count(), Date::max_day_count);
    // A count beyond either end gives the end date and not an error.
    EXPECT_EQ(Date::from_day_count(Date::min_day_count - 5), date(-9999, 1, 1));
    EXPECT_EQ(Date::from_day_count(Date::max_day_count + 5), date(9999, 12, 31));
}

TEST(Date, DayCountRoundTripsOverTheWholeRange) {
    // Every 97th day, so that every day of the month and both sides of year 0 come up.
    for (std::int64_t n = Date::min_day_count; n <= Date::max_day_count; n += 97) {
        const Date d = Date::from_day_count(n);
        // ASSERT ends the test at the first mismatch, as a fault here could otherwise repeat for
        // tens of thousands of dates.
        ASSERT_EQ(d.day_count(), n);
        ASSERT_TRUE(Date::from_parts(d.year, d.month, d.day).has_value()) << n;
        // The day after the last date is the last date itself, hence the min.
        ASSERT_EQ(d.add_days(1).day_count(), std::min(n + 1, Date::max_day_count));
    }
}

TEST(Date, AddDaysStopsAtTheEndsAndSaturates) {
    // Adding the largest number to the positive count of 2024 would overflow, which is undefined
    // for signed integers, so add_days has to limit the number before or while adding.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        Date from;
        std::int64_t days;
        Date to;
    };
    for (const Case& c : {Case{date(9999, 12, 31), 1, date(9999, 12, 31)},
                          {date(-9999, 1, 1), -1, date(-9999, 1, 1)},
                          {date(2024, 2, 28), 1, date(2024, 2, 29)},
                          {date(2024, 3, 1), -1, date(2024, 2, 29)},
                          {date(2023, 12, 31), 1, date(2024, 1, 1)},
                          {date(2024, 1, 1), most, date(9999, 12, 31)},
                          {date(-9999, 1, 1), most, date(9999, 12, 31)},
                          {date(9999, 12, 31), least, date(-9999, 1, 1)},
                          {date(1970, 1, 1), 0, date(1970, 1, 1)}}) {
        EXPECT_EQ(c.from.add_days(c.days), c.to) << c.days;
    }
}

TEST(Date, AddMonthsClampsTheDayAndTheRange) {
    struct Case {
        Date from;
        std::int64_t months;
        Date to;
    };
    // The day is clamped to the new month, so January 31 gives February 29 or 28. At the ends the
    // month is limited and the day kept: the smallest number from 2024-05-05 gives -9999-01-05.
    // One month before January of year 0 is December of -1, which a division rounding toward zero
    // would miss.
    for (const Case& c : {Case{date(2024, 1, 31), 1, date(2024, 2, 29)},
                          {date(2023, 1, 31), 1, date(2023, 2, 28)},
                          {date(2024, 2, 29), 12, date(2025, 2, 28)},
                          {date(9999, 12, 15), 1, date(9999, 12, 15)},
                          {date(-9999, 1, 15), -1, date(-9999, 1, 15)},
                          {date(2024, 3, 31), -1, date(2024, 2, 29)},
                          {date(0, 1, 10), -1, date(-1, 12, 10)},
                          {date(2024, 5, 5), std::numeric_limits<std::int64_t>::min(), date(-9999, 1, 5)},
                          {date(2024, 5, 5), std::numeric_limits<std::int64_t>::max(), date(9999, 12, 5)}}) {
        EXPECT_EQ(c.from.add_months(c.months), c.to) << c.months;
    }
}

// Monday is 0 and Sunday 6. The dates before 1970 have negative counts, for which a plain
// remainder could come out negative: 1969-12-29, count -3, must still give 0.
TEST(Date, WeekdayCountsFromMonday) {
    EXPECT_EQ(date(1970, 1, 1).weekday(), 3);
    EXPECT_EQ(date(2000, 1, 1).weekday(), 5);
    EXPECT_EQ(date(1969, 12, 31).weekday(), 2);
    EXPECT_EQ(date(1969, 12, 29).weekday(), 0);
    EXPECT_EQ(date(2024, 3, 10).weekday(), 6);
}

TEST(Date, MonthLengths) {
    EXPECT_EQ(Date::days_in_month(2024, 2), 29);
    EXPECT_EQ(Date::days_in_month(2100, 2), 28);
    EXPECT_EQ(Date::days_in_month(2023, 9), 30);
    EXPECT_EQ(Date::days_in_month(2023, 12), 31);
    // A wrong month stops the program and is not clamped, as it can only be a caller's mistake.
    EXPECT_DEATH(Date::days_in_month(2023, 13), "Date::days_in_month: month 13 is not 1 to 12");
}

}  // namespace
}  // namespace vorla
