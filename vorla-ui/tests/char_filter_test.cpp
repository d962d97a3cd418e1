/*
 * Runs whole texts through text_passes_filter, which accepts a text if typing could still turn it
 * into a value of the filter's kind. A half-typed value such as a lone minus must pass, or the
 * user could not get any further. The decimal separator is an argument of the call, while groups
 * carry their own separator.
 */
#include "vorla-ui/char_filter.hpp"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// For groups, two separators pass and three fail, four digits in a row pass and five fail, and
// empty groups are fine while typing. The Arabic-Indic digit shows that digits means ASCII ones.
TEST(CharFilter, AcceptsEveryPrefixOfAValueAndNothingElse) {
    struct Case {
        CharFilter filter;
        const char* text;
        bool passes;
    };
    const CharFilter groups = CharFilter::groups(U':');
    for (const Case& c : {Case{CharFilter::integer(), "", true},
                          {CharFilter::integer(), "-", true},
                          {CharFilter::integer(), "-12", true},
                          {CharFilter::integer(), "1-2", false},
                          {CharFilter::integer(), "+1", false},
                          {CharFilter::integer(), "--1", false},
                          {CharFilter::integer(), "\u0661", false},
                          {CharFilter::decimal(), "-3,25", true},
                          {CharFilter::decimal(), ",5", true},
                          {CharFilter::decimal(), "3,", true},
                          {CharFilter::decimal(), "3,2,5", false},
                          {CharFilter::decimal(), "3.5", false},
                          {CharFilter::decimal(), "3-5", false},
                          {CharFilter::digits(), "0123", true},
                          {CharFilter::digits(), "-1", false},
                          {CharFilter::hex(), "Ff09", true},
                          {CharFilter::hex(), "0x1F", false},
                          {CharFilter::hex(), "g", false},
                          {groups, "12:30:45", true},
                          {groups, "::", true},
                          {groups, "2024", true},
                          {groups, "1:2:3:4", false},
                          {groups, "12345", false},
                          {groups, "12:3a", false}}) {
        EXPECT_EQ(text_passes_filter(c.filter, c.text, U','), c.passes) << c.text;
    }
}

// The separator is compared as a character, not a byte: U+066B takes two bytes in UTF-8. A second
// one is refused as with a comma.
TEST(CharFilter, DecimalReadsTheSeparatorItIsGiven) {
    EXPECT_TRUE(text_passes_filter(CharFilter::decimal(), "3.5", U'.'));
    EXPECT_TRUE(text_passes_filter(CharFilter::decimal(), "3\u066b5", U'\u066b'));
    EXPECT_FALSE(text_passes_filter(CharFilter::decimal(), "3\u066b5\u066b", U'\u066b'));
}

}  // namespace
}  // namespace vorla
