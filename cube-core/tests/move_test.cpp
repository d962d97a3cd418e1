/*
 * Checks faces, turn amounts and the reading, writing and simplifying of face-turn lists. The
 * local moves() helper is for text known to be valid; failing text goes to parse_moves or
 * Move::parse so that the error can be inspected. Error positions count from 0.
 */
#include <gtest/gtest.h>

#include "cube-core/move.hpp"

namespace tarvolen {
namespace {

Moves moves(std::string_view text) { return parse_moves(text).value(); }

TEST(Face, LettersOppositesAndLowerCase) {
    // The U before the quotes marks a char32_t literal and has nothing to do with the U face.
    EXPECT_EQ(Face::from_letter(U'R'), Face::R);
    EXPECT_EQ(Face::from_letter(U'u'), std::nullopt);
    EXPECT_EQ(Face::F.opposite(), Face::B);
    EXPECT_EQ(Face::D.opposite(), Face::U);
    EXPECT_EQ(TurnAmount::Clockwise.inverse(), TurnAmount::CounterClockwise);
    EXPECT_EQ(TurnAmount::Half.inverse(), TurnAmount::Half);
}

TEST(SimplifyMoves, MergesAndCancels) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Turns of one face add up modulo four quarters: R2 R is three, written R'. In R U U' R' the
    // cancelled U pair makes the two R turns neighbours, which then cancel too. R L R stays,
    // although L lies between turns it does not affect.
    for (const Case& c : {Case{"R R", "R2"}, {"R R'", ""}, {"R2 R2", ""}, {"R2 R", "R'"},
                          {"R U U' R'", ""}, {"R L R", "R L R"}, {"R R R", "R'"},
                          {"R' R'", "R2"}, {"R2 R'", "R"}}) {
        EXPECT_EQ(format_moves(simplify_moves(moves(c.in))), c.out) << c.in;
    }
}

TEST(FormatMoves, WritesEachMove) {
    EXPECT_EQ((Move{TurnAmount::Half, Face::B}.format()), "B2");
    EXPECT_EQ(format_moves({}), "");
    EXPECT_EQ(format_moves(moves("R U2 F'")), "R U2 F'");
}

TEST(ParseMoves, ReadsSuffixesAndSpace) {
    EXPECT_TRUE(moves("").empty());
    EXPECT_TRUE(moves(" \t\u3000 ").empty());
    // A half turn is its own inverse, so the apostrophe changes nothing.
    EXPECT_EQ(moves("R2'"), (Moves{{TurnAmount::Half, Face::R}}));
    EXPECT_EQ(moves("R\u2019"), (Moves{{TurnAmount::CounterClockwise, Face::R}}));
    EXPECT_EQ(moves("RUR'U'").size(), 4u);
    EXPECT_EQ(format_moves(moves("R\u00a0U\u2028F2")), "R U F2");
}

TEST(ParseMoves, FailsAtTheFirstCharacterThatBeginsNoMove) {
    struct Case {
        std::string text;
        std::size_t position;
    };
    // A digit may precede the apostrophe but not follow it, so R'2 fails at the 2. The last three
    // texts hold malformed UTF-8 (cut short, overlong, a surrogate) and are reported at the first
    // byte of the bad sequence.
    for (const Case& c : {Case{"R'2", 2}, {"r", 0}, {"R3", 1}, {"R U x", 4}, {"R \xff U", 2},
                          {"R \xe2\x80", 2}, {"\xc0\x80", 0}, {"U \xed\xa0\x80", 2}}) {
        const auto result = parse_moves(c.text);
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_EQ(result.error().position, c.position) << c.text;
        EXPECT_EQ(result.error().text, c.text);
    }
    EXPECT_EQ(parse_moves("R U x").error().format(), "invalid move at 4 in R U x");
}

TEST(Move, ParseTakesExactlyOneMove) {
    EXPECT_EQ(Move::parse("U'").value(), (Move{TurnAmount::CounterClockwise, Face::U}));
    // The error's token is the whole text, not just the unread x.
    EXPECT_EQ(Move::parse("R2x").error().token, "R2x");
    EXPECT_FALSE(Move::parse("").has_value());
    const auto prefix = Move::parse_prefix("F2 rest");
    ASSERT_TRUE(prefix.has_value());
    EXPECT_EQ(prefix->second, " rest");
}

}  // namespace
}  // namespace tarvolen
