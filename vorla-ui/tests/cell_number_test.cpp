/*
 * Reads table cells as plain decimal numbers through parse_cell_number, which gives no value for a
 * text that is not one. Exponents, digit grouping, hexadecimal and non-ASCII digits are refused,
 * while out-of-range decimals still count as numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vorla-ui/cell_number.hpp"

namespace vorla {
namespace {

// No-break, ideographic and em spaces count as blanks too. The last case is 2^53 + 1, which a
// double can't hold, so it reads as the even neighbour 2^53.
TEST(CellNumber, PlainDecimalsReadWithBlanksAround) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12", 12.0},      {"-3.25", -3.25},         {"+.5", 0.5},
        {"7.", 7.0},       {"007", 7.0},             {" 5 ", 5.0},
        {"\t0.1\n", 0.1},  {"\u00A0\u30008\u2003", 8.0}, {"9007199254740993", 9007199254740992.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = parse_cell_number(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(CellNumber, OtherTextsAreNoNumbers) {
    for (const char* text : {"", "   ", "-", "+", ".", "-.", "1.2.3", "1e5", "1,000", "1 000", "0x1F",
                             "\u221E", "\u0663", "--1", "+-1", "1-", ". 5", "12a", "inf", "nan"})
        EXPECT_FALSE(parse_cell_number(text)) << text;
}

TEST(CellNumber, BeyondTheDoubleRangeReadsAsInfinityOrZeroOfTheSign) {
    const std::string nines(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(parse_cell_number(nines), inf);
    EXPECT_EQ(parse_cell_number("-" + nines), -inf);
    EXPECT_EQ(parse_cell_number("+" + nines + ".5"), inf);

    const std::optional<double> zero = parse_cell_number(tiny);
    ASSERT_TRUE(zero);
    EXPECT_EQ(*zero, 0.0);
    // 0.0 and -0.0 compare equal, so the sign bit has to be looked at to see that the minus
    // survived.
    EXPECT_FALSE(std::signbit(*zero));
    const std::optional<double> negative_zero = parse_cell_number("-" + tiny);
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(*negative_zero));
    EXPECT_TRUE(std::signbit(*parse_cell_number("-0")));
}

}  // namespace
}  // namespace vorla
