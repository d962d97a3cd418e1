/*
 * Checks the tables of last-layer algorithms and the lookups and groups that go with them. Each
 * algorithm's text is parsed and turned by case_state into the cube it solves, and that cube is
 * tested with two helpers for what is home and what is oriented. Several texts, the order of the
 * PLL names and the group membership are pinned literally, so an edit to a table may have to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "analysis/case_tables.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/orientation.hpp"

namespace tarvolen {
namespace {

// Corners DFR DLF DBL DRB and edges DR DF DL DB FR FL BL BR at home, untwisted and unflipped.
bool first_two_layers_home(const CubieCube& c) {
    for (int i = 4; i < 8; ++i)
        if (c.cp[i] != i || c.co[i] != 0) return false;
    for (int i = 4; i < 12; ++i)
        if (c.ep[i] != i || c.eo[i] != 0) return false;
    return true;
}

bool top_oriented(const CubieCube& c) {
    for (int i = 0; i < 4; ++i)
        if (c.co[i] != 0 || c.eo[i] != 0) return false;
    return true;
}

TEST(CaseTables, OllStatesLeaveOnlyTheLastLayerUnoriented) {
    for (std::size_t i = 0; i < OLL_ALGORITHMS.size(); ++i) {
        const OllAlgorithm& entry = OLL_ALGORITHMS[i];
        EXPECT_EQ(entry.number, i + 1);
        // A text that cannot be read makes case_state stop the whole process, so this assertion
        // comes first and ends just this test, with the text in its message.
        ASSERT_TRUE(Algorithm::parse(entry.algorithm).has_value()) << entry.algorithm;
        const CubieCube state = case_state(entry.algorithm);
        EXPECT_TRUE(first_two_layers_home(state)) << "OLL " << int(entry.number);
        EXPECT_FALSE(top_oriented(state)) << "OLL " << int(entry.number);
    }
}

TEST(CaseTables, PllStatesLeaveOnlyTheLastLayerUnpermuted) {
    for (const PllAlgorithm& entry : PLL_ALGORITHMS) {
        ASSERT_TRUE(Algorithm::parse(entry.algorithm).has_value()) << entry.algorithm;
        const CubieCube state = case_state(entry.algorithm);
        EXPECT_TRUE(first_two_layers_home(state)) << entry.name;
        EXPECT_TRUE(top_oriented(state)) << entry.name;
        // With the first two layers home and the top oriented, an unsolved cube can only have top
        // pieces out of place.
        EXPECT_FALSE(state.is_solved()) << entry.name;
    }
}

TEST(CaseTables, CaseStateIsWhatTheAlgorithmSolves) {
    EXPECT_EQ(case_state("F R U R' U' F'"),
              CubieCube::from_moves(parse_moves("F U R U' R' F'").value()));
    // The algorithm performed on its case state solves the cube.
    for (const PllAlgorithm& entry : PLL_ALGORITHMS) {
        CubieCube cube = case_state(entry.algorithm);
        // The hold starts afresh for each entry because rotations in a text change it: Aa opens
        // with x and never turns back, yet the cube still counts as solved.
        Orientation orientation = Orientation::identity();
        Algorithm::parse(entry.algorithm)->apply(cube, orientation);
        EXPECT_TRUE(cube.is_solved()) << entry.name;
    }
}

TEST(CaseTables, TextsAreTheBookOnes) {
    // Indices are one below the case numbers, so [17] is OLL 18. Brackets and the unmerged R' R'
    // must stay as written.
    EXPECT_EQ(OLL_ALGORITHMS[0].algorithm, "R U2 R' R' F R F' U2 R' F R F'");
    EXPECT_EQ(OLL_ALGORITHMS[17].algorithm, "r U R' U R U2 r' r' U' R U' R' U2 r");
    EXPECT_EQ(OLL_ALGORITHMS[21].algorithm, "R U2 (R2 U' R2 U' R2) U2 R");
    EXPECT_EQ(OLL_ALGORITHMS[34].algorithm, "R U2 R' R' F R F' R U2 R'");
    EXPECT_EQ(OLL_ALGORITHMS[55].algorithm, "(r' U' r) U' R' U R U' R' U R r' U r");
    EXPECT_EQ(OLL_ALGORITHMS[56].algorithm, "R U R' U' M' U R U' r'");

    std::string names;
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        names += std::string(entry.name) + " ";
    EXPECT_EQ(names, "Aa Ab E F Ga Gb Gc Gd H Ja Jb Na Nb Ra Rb T Ua Ub V Y Z ");
    EXPECT_EQ(pll_algorithm("V")->algorithm, "R' U R' U' y R' F' R2 U' R' U R' F R F");
    EXPECT_EQ(pll_algorithm("Aa")->algorithm, "x L2 D2 L' U' L D2 L' U L'");
}

TEST(CaseTables, Lookups) {
    EXPECT_EQ(oll_algorithm(0), nullptr);
    EXPECT_EQ(oll_algorithm(58), nullptr);
    ASSERT_NE(oll_algorithm(57), nullptr);
    EXPECT_EQ(oll_algorithm(57)->number, 57);
    EXPECT_EQ(oll_algorithm(1)->algorithm, OLL_ALGORITHMS[0].algorithm);
    ASSERT_NE(pll_algorithm("Gd"), nullptr);
    EXPECT_EQ(pll_algorithm("Gd")->name, "Gd");
    EXPECT_EQ(pll_algorithm("t"), nullptr);
    EXPECT_EQ(pll_algorithm("T "), nullptr);
    EXPECT_EQ(pll_algorithm(""), nullptr);
}

TEST(CaseTables, GroupsHoldEveryCaseOnce) {
    // 57 distinct keys, none outside 1 to 57 and none counted twice, together mean that every
    // number occurs exactly once.
    std::map<int, int> oll;
    for (const OllGroup& group : OLL_GROUPS)
        for (std::uint8_t n : group.members)
            ++oll[n];
    EXPECT_EQ(oll.size(), 57u);
    for (const auto& [number, count] : oll) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 57);
        EXPECT_EQ(count, 1) << number;
    }
    // A multiset keeps duplicates, so a size of 21 with one hit for each table name leaves no room
    // for a repeated or unknown name.
    std::multiset<std::string_view> pll;
    for (const PllGroup& group : PLL_GROUPS)
        for (std::string_view name : group.members)
            pll.insert(name);
    EXPECT_EQ(pll.size(), 21u);
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        EXPECT_EQ(pll.count(entry.name), 1u);

    EXPECT_EQ(OLL_GROUPS.front().name, "All edges oriented");
    EXPECT_EQ(OLL_GROUPS.back().name, "No edges oriented (dot)");
    EXPECT_EQ(PLL_GROUPS[2].members[1], "F");
}

TEST(CaseTablesDeathTest, AnUnreadableTableTextStops) {
    // Q is the fifth character, which the message reports as offset 4, counted from zero.
    EXPECT_DEATH(case_state("R U Q"), "case algorithm R U Q: cannot read R U Q at 4: not a move");
}

}  // namespace
}  // namespace tarvolen
