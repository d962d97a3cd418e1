/*
 * Tests the arithmetic behind a plot axis: rounding a raw step to a nice one, turning two bounds
 * into a usable span, placing labelled ticks on linear, logarithmic and time scales, and writing
 * numbers as text. Most tests walk a table of cases through one pure function and stream the input
 * into the failure message, so a broken row can be told from its neighbours. Bounds that cannot
 * make a span end the process, and the death tests pin the message. Tick texts come from a default
 * Locale, so grouping, decimals and date order in the expected labels depend on its defaults.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vorla-ui/locale.hpp"
#include "vorla-ui/plot/axis.hpp"
#include "vorla-ui/plot/plot_number.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

using testing::nan;
using testing::inf;

// Keeps the order of the ticks, so comparing the result checks their order and number as well as
// their texts.
std::vector<std::string> labels(const std::vector<Tick>& ticks) {
    std::vector<std::string> out;
    for (const Tick& t : ticks) out.push_back(t.label);
    return out;
}

std::vector<double> values(const std::vector<Tick>& ticks) {
    std::vector<double> out;
    for (const Tick& t : ticks) out.push_back(t.value);
    return out;
}

// The leading digits decide: below 1.5 they become 1, below 3 they become 2, below 7 they become
// 5, and from 7 on 10. So 0.25 is 2.5 tenths and gives 0.2, while 4.5e-4 gives 5e-4. A raw step
// that is zero, negative or not finite gives 1, so callers still get a positive step.
TEST(NiceStep, RoundsToTheNearNiceValue) {
    struct Case {
        double raw;
        double step;
    };
    for (const Case& c : {Case{1.4, 1}, {2.9, 2}, {1.5, 2}, {3, 5}, {6.9, 5}, {7, 10}, {0.25, 0.2},
                          {4.5e-4, 5e-4}, {1234, 1000}, {0, 1}, {-3, 1}, {nan, 1}, {inf, 1}}) {
        EXPECT_DOUBLE_EQ(nice_step(c.raw), c.step) << c.raw;
    }
}

// Swapped ends are put in order, and infinite ones are clamped to 1e300 in size. A logarithmic
// span cannot reach zero, so -5 becomes 1e-300. Equal ends are moved apart by a hair: 5 and 5 by 5
// x 5e-10 = 2.5e-9 each way, 0 and 0 by 5e-10, and on a logarithmic scale by 1e-9 in the exponent,
// which for 100 is 2 - 1e-9 to 2 + 1e-9.
TEST(AxisSpan, OrdersClampsAndWidens) {
    struct Case {
        AxisScale scale;
        double a;
        double b;
        double lo;
        double hi;
    };
    for (const Case& c : {Case{AxisScale::Linear, 3, 1, 1, 3},
                          {AxisScale::Linear, 0, 0, -5e-10, 5e-10},
                          {AxisScale::Linear, 5, 5, 5 - 2.5e-9, 5 + 2.5e-9},
                          {AxisScale::Linear, 1, inf, 1, 1e300},
                          {AxisScale::Time, -inf, inf, -1e300, 1e300},
                          {AxisScale::Log, -5, 100, 1e-300, 100},
                          {AxisScale::Log, 100, 100, std::pow(10.0, 2 - 1e-9), std::pow(10.0, 2 + 1e-9)},
                          {AxisScale::Log, 0.5, 8, 0.5, 8}}) {
        const PlotSpan span = axis_span(c.scale, c.a, c.b);
        EXPECT_DOUBLE_EQ(span.lo, c.lo) << c.a << ".." << c.b;
        EXPECT_DOUBLE_EQ(span.hi, c.hi) << c.a << ".." << c.b;
    }
    // Unclamped ends come back exactly, with no round trip through logarithms.
    EXPECT_EQ(axis_span(AxisScale::Log, 0.3, 0.7), (PlotSpan{0.3, 0.7}));
}

// NaN has no place in an order, so it cannot be clamped as infinity is. Either end stops the
// process on either scale, and the message gives the ends in the order they were passed.
TEST(AxisSpan, StopsOnNaN) {
    EXPECT_DEATH(axis_span(AxisScale::Linear, nan, 1),
                 HasSubstr("plot: a span of values that are not numbers: NaN..1"));
    EXPECT_DEATH(axis_span(AxisScale::Log, 0.5, nan),
                 HasSubstr("plot: a span of values that are not numbers: 0.5..NaN"));
}

// The padding here is wide enough to see, unlike the hair that axis_span adds. Equal ends move by
// 5% of their size but by at least 1: for 100 that is 5, giving 95 to 105, and for 5 it would be
// 0.25, so 1 is used. A logarithmic span moves by a tenth of a decade each way. Ends already
// apart, such as 2 and 3, are left as they are.
TEST(GuardedSpan, MovesCloseEndsApart) {
    EXPECT_EQ(guarded_span(AxisScale::Linear, 5, 5), (PlotSpan{4, 6}));
    EXPECT_EQ(guarded_span(AxisScale::Linear, 0, 0), (PlotSpan{-1, 1}));
    EXPECT_EQ(guarded_span(AxisScale::Linear, 100, 100), (PlotSpan{95, 105}));
    EXPECT_EQ(guarded_span(AxisScale::Linear, 2, 3), (PlotSpan{2, 3}));
    const PlotSpan log = guarded_span(AxisScale::Log, 10, 10);
    EXPECT_DOUBLE_EQ(log.lo, std::pow(10.0, 0.9));
    EXPECT_DOUBLE_EQ(log.hi, std::pow(10.0, 1.1));
}

// with_range returns a changed copy: the title is carried over and the axis it was called on still
// has no range. Reversed bounds are swapped, but infinite ones are refused here rather than
// clamped as in axis_span.
TEST(Axis, RangeOrdersFiniteBoundsAndStopsOnOthers) {
    Axis axis;
    axis.title = "time";
    const Axis ranged = axis.with_range(7, -2);
    EXPECT_EQ(ranged.range, (PlotSpan{-2, 7}));
    EXPECT_EQ(ranged.title, "time");
    EXPECT_EQ(axis.range, std::nullopt);
    EXPECT_DEATH(Axis().with_range(0, inf), HasSubstr("Axis::range: 0..inf is not a finite span"));
    EXPECT_DEATH(Axis().with_range(nan, -inf), HasSubstr("Axis::range: NaN..-inf is not a finite span"));
}

// The count is the number of steps aimed at, not of ticks: 0 to 10 with 5 gives steps of 2 and six
// ticks. The raw step goes through nice rounding, so 0 to 1 with 4 turns 0.25 into 0.2.
// Logarithmic spans step by whole decades, 6 decades with 4 giving every second one, but 10 to 20
// is under a decade and gets linear steps of 2. Empty, reversed and infinite spans have no ticks.
TEST(AxisTicks, LinearAndLogarithmic) {
    const Locale locale;
    struct Case {
        AxisScale scale;
        double lo;
        double hi;
        std::size_t count;
        std::vector<std::string> labels;
    };
    for (const Case& c : {
             Case{AxisScale::Linear, 0, 10, 5, {"0", "2", "4", "6", "8", "10"}},
             {AxisScale::Linear, 0, 1, 4, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
             {AxisScale::Linear, -1, 1, 4, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
             {AxisScale::Linear, 0, 1e-13, 2, {"0.000000000000", "5e-14", "1e-13"}},
             {AxisScale::Linear, 0, 4e9, 2, {"0", "2e9", "4e9"}},
             {AxisScale::Linear, 9000, 12000, 3, {"9,000", "10,000", "11,000", "12,000"}},
             {AxisScale::Linear, 1, 1, 5, {}},
             {AxisScale::Linear, 2, 1, 5, {}},
             {AxisScale::Linear, 0, inf, 5, {}},
             {AxisScale::Log, 1, 1e6, 4, {"1", "100", "10,000", "1,000,000"}},
             {AxisScale::Log, 10, 20, 5, {"10", "12", "14", "16", "18", "20"}},
             {AxisScale::Log, 1e-3, 1, 3, {"0.001", "0.01", "0.1", "1"}},
             {AxisScale::Log, 1e-12, 1e12, 2, {"1e-12", "1", "1e12"}},
         }) {
        EXPECT_EQ(labels(Axis::ticks(c.scale, c.lo, c.hi, c.count, locale)), c.labels) << c.lo << ".." << c.hi;
    }
    // The zero tick is a positive zero.
    const std::vector<Tick> around_zero = Axis::ticks(AxisScale::Linear, -1, 1, 4, locale);
    // Negative zero compares equal to zero, so only the sign bit tells them apart. It matters
    // because number texts keep the sign, as "-0" does in the tests below.
    EXPECT_FALSE(std::signbit(around_zero[2].value));
    EXPECT_EQ(values(Axis::ticks(AxisScale::Log, 1, 1e6, 4, locale)), (std::vector<double>{1, 100, 1e4, 1e6}));
}

// A count axis is ticked at whole numbers however tall its chart: a span of 0 to 1.05 asked
// for eight ticks would otherwise step by 0.1.
TEST(AxisTicks, AWholeAxisStepsByAtLeastOne) {
    const Locale locale;
    EXPECT_EQ(labels(Axis::ticks(AxisScale::Linear, 0, 1.05, 8, locale, true)), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(labels(Axis::ticks(AxisScale::Linear, 0, 2.1, 2, locale, true)),
              (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(labels(Axis::ticks(AxisScale::Log, 1, 3, 20, locale, true)), (std::vector<std::string>{"1", "2", "3"}));
    // 100 / 4 = 25 rounds to a step of 20, already above one, so asking for whole numbers changes
    // nothing.
    EXPECT_EQ(Axis::ticks(AxisScale::Linear, 0, 100, 4, locale, true), Axis::ticks(AxisScale::Linear, 0, 100, 4, locale));
    // No whole number lies between 0.2 and 0.8, and the axis stays empty rather than falling back
    // to fractions.
    EXPECT_TRUE(Axis::ticks(AxisScale::Linear, 0.2, 0.8, 4, locale, true).empty());
}

// The third argument is the step itself. From 0 to 1001 by 1 would take 1002 ticks, and the answer
// is then an empty list, not a shortened one. A step of zero also gives nothing. Ticks lie on
// multiples of the step and not at offsets from the low end, so 0.05 to 0.35 by 0.1 starts at 0.1.
TEST(AxisTicks, LinearTicksStopPastAThousandAndOne) {
    const Locale locale;
    EXPECT_EQ(linear_ticks(0, 1000, 1, locale).size(), 1001u);
    EXPECT_TRUE(linear_ticks(0, 1001, 1, locale).empty());
    EXPECT_TRUE(linear_ticks(0, 1, 0, locale).empty());
    EXPECT_EQ(labels(linear_ticks(0.05, 0.35, 0.1, locale)), (std::vector<std::string>{"0.1", "0.2", "0.3"}));
}

// Values are seconds since the start of 1970, and negative ones count back from it. The step
// chosen sets the label: 600 s shows hours and minutes, 30 s adds seconds, and a day or more shows
// dates. Thirty days in 4 steps is 7.5 days and becomes a week. Ticks fall on multiples of the
// step, so a span starting late on 14 November 2023 has its first daily tick at the next midnight.
TEST(AxisTicks, TimeStepsAndLabels) {
    const Locale locale;
    struct Case {
        double lo;
        double hi;
        std::size_t count;
        std::vector<std::string> labels;
    };
    for (const Case& c : {
             Case{0, 3600, 6, {"00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}},
             {0, 120, 4, {"00:00:00", "00:00:30", "00:01:00", "00:01:30", "00:02:00"}},
             {0, 30 * 86400.0, 4, {"01/01/1970", "01/08/1970", "01/15/1970", "01/22/1970", "01/29/1970"}},
             {-90, 0, 3, {"23:58:30", "23:59:00", "23:59:30", "00:00:00"}},
             {-2 * 86400.0, 0, 2, {"12/30/1969", "12/31/1969", "01/01/1970"}},
             {1.7e9, 1.7e9 + 4 * 86400, 4, {"11/15/2023", "11/16/2023", "11/17/2023", "11/18/2023"}},
             // 150 days a tick rounds to 20 weeks.
             {0, 600 * 86400.0, 4, {"01/01/1970", "05/21/1970", "10/08/1970", "02/25/1971", "07/15/1971"}},
         }) {
        EXPECT_EQ(labels(Axis::ticks(AxisScale::Time, c.lo, c.hi, c.count, locale)), c.labels) << c.lo << ".." << c.hi;
    }
    // One-second steps over 5000 s would make 5001 ticks. Time ticks are cut off after 1000, at
    // 999, where linear_ticks would return none at all.
    const std::vector<Tick> seconds = Axis::ticks(AxisScale::Time, 0, 5000, 5000, locale);
    ASSERT_EQ(seconds.size(), 1000u);
    EXPECT_EQ(seconds.back().value, 999);
    // Far beyond the calendar the dates stop at its ends.
    const std::vector<Tick> far = Axis::ticks(AxisScale::Time, 1e15, 1e15 + 1e7, 2, locale);
    // front() on an empty vector is undefined, so the test must end here if there are no ticks.
    ASSERT_FALSE(far.empty());
    EXPECT_EQ(far.front().label, "12/31/9999");
}

// Whichever form is shorter wins: 100 stays plain, while 1e9 beats its ten digits. Negative zero
// keeps its sign.
TEST(PlotNumber, ShortestTexts) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, {-1, "-1"}, {0.25, "0.25"}, {100, "100"}, {1e9, "1e9"}, {5e-7, "5e-7"},
                          {1e300, "1e300"}, {-0.0, "-0"}, {inf, "inf"}, {-inf, "-inf"}, {nan, "NaN"}}) {
        EXPECT_EQ(shortest_text(c.value), c.text) << c.text;
    }
}

// Whole numbers are grouped without decimals and others get three, so 2.5 reads "2.500".
// Scientific form takes over from 1e9 upwards, and for 5e-7 on the small side, while 1e-6 still
// prints as "0.000". NaN and the infinities become symbols.
TEST(PlotNumber, ValuesAndNumbers) {
    const Locale locale;
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{2, "2"}, {2.5, "2.500"}, {12345.5, "12,345.500"}, {-12345, "-12,345"},
                          {1e9, "1e9"}, {-1.25e12, "-1.25e12"}, {5e-7, "5e-7"}, {2.5e-7, "2.5e-7"},
                          {1e-6, "0.000"}, {999999999, "999,999,999"}, {0, "0"}, {-0.0, "-0"},
                          {nan, "\u2013"}, {inf, "\u221e"}, {-inf, "-\u221e"}}) {
        EXPECT_EQ(format_plot_number(c.value, locale), c.text) << c.text;
    }
    // format_plot_value takes the number of decimals and spells values that are not finite as
    // words, where format_plot_number uses symbols.
    EXPECT_EQ(format_plot_value(inf, 2, locale), "inf");
    EXPECT_EQ(format_plot_value(-inf, 2, locale), "-inf");
    EXPECT_EQ(format_plot_value(nan, 2, locale), "NaN");
    EXPECT_EQ(format_plot_value(0.123456, 2, locale), "0.12");

    // The decimal separator also applies inside scientific text, giving "1,5e-7", and a group
    // separator of nullopt turns grouping off.
    Locale comma;
    comma.decimal_separator = U',';
    comma.group_separator = std::nullopt;
    EXPECT_EQ(format_plot_number(1.5e-7, comma), "1,5e-7");
    EXPECT_EQ(format_plot_number(12345.5, comma), "12345,500");
}

}  // namespace
}  // namespace vorla
