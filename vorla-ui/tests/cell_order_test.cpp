/*
 * Compares cell texts with compare_cells, which ranks blank cells first, then plain numbers by
 * value, then other texts. Within a text, runs of digits compare by their value and letters
 * without regard to case. Where that leaves a tie, the raw bytes decide, so sorting gives one
 * fixed result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorla-ui/widgets/cell_order.hpp"

namespace vorla {
namespace {

// Gives the ordering as a word, so that a failed check prints which way the comparison went.
const char* name(std::strong_ordering order) {
    return order < 0 ? "less" : order > 0 ? "greater" : "equal";
}

TEST(CellOrder, CasesOfTheNaturalOrder) {
    struct Case {
        std::string a;
        std::string b;
        std::strong_ordering expected;
    };
    // These differ in the last of 25 digits, more than a double can tell apart, so digit runs must
    // be compared as digits. With one more digit appended, ...60 against ...51 is still decided by
    // the earlier place.
    const std::string long_a = "1234567890123456789012345";
    const std::string long_b = "1234567890123456789012346";
    const Case cases[] = {
        {"file2", "file10", std::strong_ordering::less},
        {"item 9", "item 10", std::strong_ordering::less},
        {"x" + long_a, "x" + long_b, std::strong_ordering::less},
        {"x" + long_b + "0", "x" + long_a + "1", std::strong_ordering::greater},
        {"a0000123", "a123", std::strong_ordering::less},
        {"a01", "a1", std::strong_ordering::less},
        {"Apple", "apple", std::strong_ordering::less},
        {"apple", "Banana", std::strong_ordering::less},
        {"9", "10", std::strong_ordering::less},
        {"-5", "3", std::strong_ordering::less},
        {"12345", "1e3", std::strong_ordering::less},
        {"1e3", "99999", std::strong_ordering::greater},
        {"", "   ", std::strong_ordering::less},
        {"   ", "0", std::strong_ordering::less},
        {"\u3000", "-999", std::strong_ordering::less},
        {"2", "2.0", std::strong_ordering::less},
        {"+5", "5", std::strong_ordering::less},
        {"-0", "0", std::strong_ordering::less},
        {"rev1.5", "rev1.10", std::strong_ordering::less},
        {"abc", "12345", std::strong_ordering::greater},
        {"0000123", "123", std::strong_ordering::less},
        {"abc", "abcd", std::strong_ordering::less},
        // Full lower-case mappings: U+0130 maps to i and a combining dot, so it follows i.
        {"\u0130", "i", std::strong_ordering::greater},
        {"\u00C9cole", "\u00E9cole", std::strong_ordering::less},
        {"\u00E9cole", "ecole", std::strong_ordering::greater},
        {"same", "same", std::strong_ordering::equal},
        {"", "", std::strong_ordering::equal},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(name(compare_cells(c.a, c.b)), name(c.expected)) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the result; 0 <=> c.expected turns less into greater
        // and keeps equal.
        EXPECT_STREQ(name(compare_cells(c.b, c.a)), name(0 <=> c.expected)) << c.b << " vs " << c.a;
    }
}

// Equal values such as 7, 007 and 7.0, the two invalid UTF-8 bytes, and é in its composed and
// decomposed forms must all stay distinct.
TEST(CellOrder, OnlyIdenticalTextsAreEqual) {
    const std::vector<std::string> cells = {"", " ", "  ", "7", "007", "7.0", "+7", "a", "A",
                                            "a1", "a01", "\xFF", "\xFE", "\u00E9", "e\u0301"};
    for (const std::string& a : cells)
        for (const std::string& b : cells)
            EXPECT_EQ(compare_cells(a, b) == 0, a == b) << a << " vs " << b;
}

TEST(CellOrder, SortedCellsStayInClassOrder) {
    std::vector<std::string> cells = {"b", "10", "", "a2", " ", "9", "A10", "-1", "a10", "1e3"};
    std::sort(cells.begin(), cells.end(),
              [](const std::string& a, const std::string& b) { return compare_cells(a, b) < 0; });
    // 1e3 is no plain number, so it follows 10 as a text. a2 precedes A10 because 2 is less than
    // 10; A10 and a10 tie without case, and the byte of A is smaller.
    const std::vector<std::string> expected = {"", " ", "-1", "9", "10", "1e3", "a2", "A10", "a10", "b"};
    EXPECT_EQ(cells, expected);
}

}  // namespace
}  // namespace vorla
