/*
 * Checks how algorithm text is read, written and inverted. Valid text goes through alg(), which
 * takes the parsed value directly, while the error cases call Algorithm::parse and compare the
 * position and reason.
 */
#include <gtest/gtest.h>

#include "cube-core/algorithm.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::alg;
TEST(Algorithm, ReadsAndWritesTheFlatForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A count of 3 reads as a counter-clockwise quarter turn, so R3' comes out as R. Neighbouring
    // turns of one face are not merged, and a repeat count of 0 drops the group.
    for (const Case& c : {Case{"R U R' U'", "R U R' U'"}, {"Rw' U2 r", "r' U2 r"}, {"RUR'", "R U R'"},
                          {"R3 R3' R2' R1 R1'", "R' R R2 R R'"}, {"M2 E S' x y' z2", "M2 E S' x y' z2"},
                          {"(R U)0", ""}, {"R\u2019 (U)", "R' U"}, {"", ""}}) {
        EXPECT_EQ(alg(c.in).format(), c.out) << c.in;
    }
    // Groups are expanded on reading: 4 moves times 3 is 12, and nested (2 * 2 + 1) * 2 is 10.
    EXPECT_EQ(alg("(R U R' U')3").moves.size(), 12u);
    EXPECT_EQ(alg("((R U)2 D)2").moves.size(), 10u);
    const auto slices = alg("M2 E S' x y' z2").moves;
    EXPECT_EQ(slices[2], (AlgMove{TurnAmount::CounterClockwise, AlgMoveKind::Slice, 2}));
    EXPECT_EQ(slices[5], (AlgMove{TurnAmount::Half, AlgMoveKind::Rotation, 2}));
}

TEST(Algorithm, ReadingErrors) {
    struct Case {
        std::string text;
        std::size_t position;
        std::string_view reason;
    };
    // An unclosed group is reported at the end of the text, an oversized count just after its
    // digits (3 + 20 = 23). A space before the count detaches it from its group.
    for (const Case& c : {Case{"(R U) 2", 6, "not a move"},
                          {"(R U", 4, "a group is not closed"},
                          {")", 0, "a ) without its ("},
                          {"Rw w", 3, "not a move"},
                          {"rw", 1, "not a move"},
                          {"(R)99999999999999999999", 23, "a repeat count out of range"},
                          {"((R)", 4, "a group is not closed"},
                          {"R \xff", 2, "not a move"}}) {
        const auto read = Algorithm::parse(c.text);
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_EQ(read.error().position, c.position) << c.text;
        EXPECT_EQ(read.error().reason, c.reason) << c.text;
    }
    EXPECT_EQ(Algorithm::parse("(R U").error().format(), "cannot read (R U at 4: a group is not closed");
}

TEST(Algorithm, Inverse) {
    EXPECT_EQ(alg("R U2 F'").inverse().format(), "F U2 R'");
    const Algorithm a = alg("r U M' x2 F");
    EXPECT_EQ(a.inverse().inverse(), a);
}

}  // namespace
}  // namespace tarvolen
