/*
 * Checks how Locale writes and reads dates and numbers. A default Locale is US English, and the
 * tests change single fields, such as the date order or a separator, to see that formatting and
 * parsing follow them. Formatting returns text, while parsing returns an empty optional for input
 * it does not accept. Most tests run a table of cases and print the offending input on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "vorla-ui/locale.hpp"

namespace vorla {
namespace {

Locale with_order(DateOrder order) {
    Locale locale;
    locale.date_order = order;
    return locale;
}

TEST(Locale, BuiltInIsEnglishMonthFirst) {
    const Locale locale;
    EXPECT_EQ(locale.language_tag, "en-US");
    EXPECT_EQ(locale.month_names[0], "January");
    EXPECT_EQ(locale.short_month_names[11], "Dec");
    EXPECT_EQ(locale.weekday_names[0], "Monday");
    EXPECT_EQ(locale.short_weekday_names[6], "Su");
    EXPECT_EQ(locale.day_periods[1], "PM");
    EXPECT_EQ(locale.group_separator, U',');
    EXPECT_EQ(locale.date_order, DateOrder::MonthDayYear);
    // Weekdays count from Monday as 0, so 6 makes the week start on Sunday.
    EXPECT_EQ(locale.first_weekday, 6);
    EXPECT_FALSE(locale.right_to_left);
}

TEST(Locale, FormatDateInEachOrder) {
    const Date march_5{2024, 3, 5};
    EXPECT_EQ(Locale().format_date(march_5), "03/05/2024");
    EXPECT_EQ(with_order(DateOrder::DayMonthYear).format_date(march_5), "05/03/2024");
    EXPECT_EQ(with_order(DateOrder::YearMonthDay).format_date(march_5), "2024/03/05");
    // The minus sign comes on top of the four padded digits, so -44 becomes -0044.
    EXPECT_EQ(Locale().format_date(Date{-44, 3, 5}), "03/05/-0044");
    EXPECT_EQ(Locale().format_date(Date{-9999, 1, 1}), "01/01/-9999");
    Locale dotted;
    dotted.date_separator = U'\u2024';
    EXPECT_EQ(dotted.format_date(Date{7, 12, 31}), "12\u202431\u20240007");
}

// Years 0 to 99 without a sign land in the 2000s (0 gives 2000, 99 gives 2099), while 999 and -44
// are kept as written. White space is dropped at the ends, including a no-break space, but refused
// between fields. A minus is accepted on the year alone, a plus is refused, and five digits are
// too many even when they are leading zeros. The day must exist in that month and year, so 2/29
// passes in 2024 and fails in 2023.
TEST(Locale, ParseDate) {
    struct Case {
        DateOrder order;
        const char* text;
        std::optional<Date> date;
    };
    const auto md = DateOrder::MonthDayYear;
    const auto ymd = DateOrder::YearMonthDay;
    const auto dmy = DateOrder::DayMonthYear;
    for (const Case& c : {Case{md, "3/5/24", Date{2024, 3, 5}},
                          {md, " 3/5/24 ", Date{2024, 3, 5}},
                          {md, "\u00a03/5/24\t", Date{2024, 3, 5}},
                          {md, "03/05/2024", Date{2024, 3, 5}},
                          {md, "2/29/2023", std::nullopt},
                          {md, "2/29/2024", Date{2024, 2, 29}},
                          {md, "3/5", std::nullopt},
                          {md, "3/5/2024/1", std::nullopt},
                          {md, "3/5/12345", std::nullopt},
                          {md, "3/5/-44", Date{-44, 3, 5}},
                          {md, "+3/5/24", std::nullopt},
                          {md, "3/ 5/24", std::nullopt},
                          {md, "3/5/0", Date{2000, 3, 5}},
                          {md, "3/5/99", Date{2099, 3, 5}},
                          {md, "3/5/999", Date{999, 3, 5}},
                          {md, "3/256/2024", std::nullopt},
                          {md, "00003/5/2024", std::nullopt},
                          {md, "", std::nullopt},
                          {md, "//", std::nullopt},
                          {ymd, "-2024/3/5", Date{-2024, 3, 5}},
                          {ymd, "2024/3/5", Date{2024, 3, 5}},
                          {ymd, "--2024/3/5", std::nullopt},
                          {dmy, "5/3/24", Date{2024, 3, 5}},
                          {dmy, "31/4/2024", std::nullopt}}) {
        EXPECT_EQ(with_order(c.order).parse_date(c.text), c.date) << c.text;
    }
}

// Without a decimals count, the digits needed for the value are written, and never an exponent,
// even for 1e21 or 5e-7. With a count, exact ties go to the even digit: 2.5 gives 2 and 3.5 gives
// 4. 1.005 gives 1.00 because the nearest double lies just below it. NaN and infinities ignore
// both the count and the grouping.
TEST(Locale, FormatNumber) {
    const Locale locale;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::optional<std::size_t> decimals;
        const char* plain;
        const char* grouped;
    };
    for (const Case& c : {Case{1234.5, 2, "1234.50", "1,234.50"},
                          {-1234, std::nullopt, "-1234", "-1,234"},
                          {999, std::nullopt, "999", "999"},
                          {-1234567.5, std::nullopt, "-1234567.5", "-1,234,567.5"},
                          {2.5, 0, "2", "2"},
                          {3.5, 0, "4", "4"},
                          {1.005, 2, "1.00", "1.00"},
                          {1e21, std::nullopt, "1000000000000000000000", "1,000,000,000,000,000,000,000"},
                          {0.1, std::nullopt, "0.1", "0.1"},
                          {3, std::nullopt, "3", "3"},
                          {-0.0, std::nullopt, "-0", "-0"},
                          {5e-7, std::nullopt, "0.0000005", "0.0000005"},
                          {nan, std::nullopt, "NaN", "NaN"},
                          {nan, 2, "NaN", "NaN"},
                          {inf, 3, "inf", "inf"},
                          {-inf, std::nullopt, "-inf", "-inf"}}) {
        EXPECT_EQ(locale.format_number(c.value, c.decimals), c.plain) << c.value;
        EXPECT_EQ(locale.format_number_grouped(c.value, c.decimals), c.grouped) << c.value;
    }
    // One digit, the point and 65,535 decimals make 65,537 characters.
    EXPECT_EQ(locale.format_number(1.0, 65535).size(), 65537u);
    // The longest integer part a double can have: a sign, 309 digits, the point and one decimal
    // make 312.
    EXPECT_EQ(locale.format_number(-1.7976931348623157e308, 1).size(), 312u);
    // 65,535 is the largest count accepted; one more ends the process instead of being clamped.
    EXPECT_DEATH(locale.format_number(1.0, 65536), "Locale::format_number: 65536 decimals is more than 65535");
}

TEST(Locale, SeparatorsOfOtherLocales) {
    Locale comma;
    comma.decimal_separator = U',';
    comma.group_separator = U'.';
    EXPECT_EQ(comma.format_number_grouped(-1234567.25, 2), "-1.234.567,25");
    Locale wide;
    wide.decimal_separator = U'\u066b';
    wide.group_separator = U'\u202f';
    EXPECT_EQ(wide.format_number_grouped(12345.5, 1), "12\u202f345\u066b5");
    Locale none;
    // With no group separator, the grouped form runs its digits together.
    none.group_separator = std::nullopt;
    EXPECT_EQ(none.format_number_grouped(12345.5, 1), "12345.5");
}

// Group separators are skipped wherever they stand, so "1,2,3" reads as 123, but a second decimal
// point is refused. Digits are needed on at least one side of the point. Exponents, "inf", "NaN"
// and non-ASCII digits are refused, so not everything format_number writes can be read back. A
// value too large for a double, such as 310 nines, is refused, while one too small becomes 0.
TEST(Locale, ParseNumber) {
    const Locale locale;
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    for (const Case& c : {Case{"1,234.5", 1234.5}, {"-0.5", -0.5}, {"+.5", 0.5}, {"5.", 5.0},
                          {" 42 ", 42.0}, {"1,2,3", 123.0}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
                          {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"+-1", std::nullopt},
                          {"1 234", std::nullopt}, {"1e5", std::nullopt}, {"inf", std::nullopt},
                          {"NaN", std::nullopt}, {"\u0661", std::nullopt}, {std::string(310, '9'), std::nullopt},
                          {std::string(300, '9'), 1e300}, {"0." + std::string(400, '0') + "1", 0.0}}) {
        const std::optional<double> read = locale.parse_number(c.text);
        // Has to be an ASSERT: after a mismatch, the comparison below could dereference an empty
        // c.value.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
        }
    }
    // -0.0 == 0.0 holds, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(*locale.parse_number("-0")));

    Locale spaced;
    spaced.decimal_separator = U',';
    spaced.group_separator = U'\u00a0';
    // The narrow no-break space U+202F is accepted as a group separator although the locale names
    // U+00A0.
    EXPECT_EQ(spaced.parse_number("1 234\u202f567,25"), 1234567.25);
    // A full stop that is neither separator is read as a point all the same.
    EXPECT_EQ(spaced.parse_number("1.5"), 1.5);
    // The comma has already served as the decimal separator, so the full stop would be a second
    // one.
    EXPECT_EQ(spaced.parse_number("1,5.5"), std::nullopt);
}

}  // namespace
}  // namespace vorla
