/*
 * Pins down the drill cases: a kind with either a number (cross length or OLL) or a PLL name taken
 * from the table. The tests go from text to case and back, then to equality and hashing, listing
 * order, book algorithms and finally the last-layer pictures. Expected values come from literal
 * lists or from the case tables, and the death tests cover values that no table holds.
 */
#include "analysis/drill_case.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/case_tables.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {
namespace {

std::vector<std::string> names(const std::vector<Case>& cases) {
    std::vector<std::string> out;
    for (const Case& c : cases)
        out.push_back(c.name());
    return out;
}

TEST(DrillCase, KindTexts) {
    EXPECT_EQ(case_kind_text(CaseKind::Cross), "cross");
    EXPECT_EQ(case_kind_text(CaseKind::Oll), "oll");
    EXPECT_EQ(case_kind_text(CaseKind::Pll), "pll");
    EXPECT_EQ(case_kind_label(CaseKind::Cross), "Cross");
    EXPECT_EQ(case_kind_label(CaseKind::Oll), "OLL");
    EXPECT_EQ(case_kind_label(CaseKind::Pll), "PLL");
}

// Numbers may carry one plus sign and leading zeros but no minus or spaces, and must lie in 1 to 8
// for a cross and 1 to 57 for an OLL. PLL names have to match in full, letter case included.
TEST(DrillCase, ParseReadsNumbersAndNamesOnly) {
    struct Example {
        CaseKind kind;
        std::string_view text;
        std::optional<Case> expected;
    };
    for (const Example& e : {
             Example{CaseKind::Cross, "5", Case::cross(5)},
             Example{CaseKind::Cross, "+5", Case::cross(5)},
             Example{CaseKind::Cross, "05", Case::cross(5)},
             Example{CaseKind::Cross, "1", Case::cross(1)},
             Example{CaseKind::Cross, "8", Case::cross(8)},
             Example{CaseKind::Cross, "0", std::nullopt},
             Example{CaseKind::Cross, "9", std::nullopt},
             Example{CaseKind::Cross, "-5", std::nullopt},
             Example{CaseKind::Cross, " 5", std::nullopt},
             Example{CaseKind::Cross, "5 ", std::nullopt},
             Example{CaseKind::Cross, "+", std::nullopt},
             Example{CaseKind::Cross, "-", std::nullopt},
             Example{CaseKind::Cross, "++5", std::nullopt},
             Example{CaseKind::Cross, "", std::nullopt},
             Example{CaseKind::Cross, "261", std::nullopt},  // 261 mod 256 would be 5
             Example{CaseKind::Oll, "57", Case::oll(57)},
             Example{CaseKind::Oll, "0001", Case::oll(1)},
             Example{CaseKind::Oll, "58", std::nullopt},
             Example{CaseKind::Oll, "256", std::nullopt},
             Example{CaseKind::Oll, "Ua", std::nullopt},
             Example{CaseKind::Pll, "Ua", Case::pll("Ua")},
             Example{CaseKind::Pll, "E", Case::pll("E")},
             Example{CaseKind::Pll, "ua", std::nullopt},
             Example{CaseKind::Pll, "U", std::nullopt},
             Example{CaseKind::Pll, "A", std::nullopt},
             Example{CaseKind::Pll, "Ua ", std::nullopt},
             Example{CaseKind::Pll, "5", std::nullopt},
             Example{CaseKind::Pll, "", std::nullopt},
         }) {
        EXPECT_EQ(Case::parse(e.kind, e.text), e.expected)
            << case_kind_text(e.kind) << " '" << e.text << "'";
    }
}

TEST(DrillCase, PllCasesKeepTheTablesOwnName) {
    const std::string text = "Gd";  // a copy that dies before the case is used
    const Case c = Case::parse(CaseKind::Pll, text).value();
    // Comparing data() compares addresses, not letters: the case must view the table's characters,
    // because a view of `text` would dangle once that string is gone.
    EXPECT_EQ(c.perm_name.data(), pll_algorithm("Gd")->name.data());
    EXPECT_EQ(pll_name(text)->data(), pll_algorithm("Gd")->name.data());
    EXPECT_FALSE(pll_name("Gd ").has_value());
}

TEST(DrillCase, NamesReadBackToEqualCases) {
    // Parsing undoes name() for every listed case, so the text and the kind together are enough to
    // get a case back.
    for (CaseKind kind : {CaseKind::Cross, CaseKind::Oll, CaseKind::Pll})
        for (const Case& c : all_cases(kind))
            EXPECT_EQ(Case::parse(kind, c.name()), c) << c.name();
    EXPECT_EQ(Case::oll(7).name(), "7");
    EXPECT_EQ(Case::cross(4).name(), "4");
    EXPECT_EQ(Case::pll("Gd").name(), "Gd");
}

TEST(DrillCase, EqualityAndHashFollowKindAndValue) {
    EXPECT_NE(Case::cross(5), Case::oll(5));
    EXPECT_NE(Case::pll("Ja"), Case::pll("Jb"));
    const std::string copy = "Ja";
    // Views the characters of `copy`, so that string has to live as long as this case does.
    const Case by_text{CaseKind::Pll, 0, copy};  // equal text, other storage
    EXPECT_TRUE(by_text.equals(Case::pll("Ja")));
    std::unordered_map<Case, int> map{{Case::pll("Ja"), 1}, {Case::oll(5), 2}};
    // Equal cases must hash alike: a hash of the name's address would differ between `copy` and
    // the table, and at() could throw.
    EXPECT_EQ(map.at(by_text), 1);
    EXPECT_EQ(map.count(Case::cross(5)), 0u);
}

TEST(DrillCase, DisplayTexts) {
    EXPECT_EQ(Case::cross(5).format(), "5-move cross");
    EXPECT_EQ(Case::oll(45).format(), "OLL 45");
    EXPECT_EQ(Case::pll("Ua").format(), "Ua perm");
}

TEST(DrillCase, GroupsAndListingOrder) {
    EXPECT_EQ(Case::oll(57).group_name(), "All corners oriented");
    EXPECT_EQ(Case::pll("Z").group_name(), "Edges only");
    EXPECT_EQ(Case::cross(3).group_name(), "Optimal moves");

    const auto cross_groups = case_groups(CaseKind::Cross);
    ASSERT_EQ(cross_groups.size(), 1u);
    EXPECT_EQ(cross_groups[0].name, "Optimal moves");
    EXPECT_EQ(names(all_cases(CaseKind::Cross)),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(case_groups(CaseKind::Oll).size(), 15u);
    EXPECT_EQ(case_groups(CaseKind::Pll).size(), 5u);

    // OLLs are listed group by group and not by number, so 57 follows 28, and the dot cases 1 to 4
    // and 17 to 20 come last.
    std::vector<std::string> oll;
    for (int n : {21, 22, 23, 24, 25, 26, 27, 28, 57, 33, 45, 5,  6,  34, 46, 36, 38, 31, 32,
                  43, 44, 51, 52, 55, 56, 9,  10, 35, 37, 13, 14, 15, 16, 29, 30, 41, 42, 47,
                  48, 49, 50, 53, 54, 7,  8,  11, 12, 39, 40, 1,  2,  3,  4,  17, 18, 19, 20})
        oll.push_back(std::to_string(n));
    EXPECT_EQ(names(all_cases(CaseKind::Oll)), oll);
    EXPECT_EQ(
        names(all_cases(CaseKind::Pll)),
        (std::vector<std::string>{"Ua", "Ub", "H", "Z", "Aa", "Ab", "E",  "T",  "F",  "Ja", "Jb",
                                  "Ra", "Rb", "V", "Y", "Na", "Nb", "Ga", "Gb", "Gc", "Gd"}));

    // By default the crosses of 1, 2, 3 and 8 moves are left out; the other two kinds offer all
    // their cases.
    EXPECT_EQ(names(default_cases(CaseKind::Cross)),
              (std::vector<std::string>{"4", "5", "6", "7"}));
    EXPECT_EQ(default_cases(CaseKind::Oll), all_cases(CaseKind::Oll));
    EXPECT_EQ(default_cases(CaseKind::Pll), all_cases(CaseKind::Pll));
}

TEST(DrillCase, BookAlgorithmsAndMoveCounts) {
    EXPECT_FALSE(Case::cross(6).book_algorithm().has_value());
    EXPECT_EQ(Case::oll(45).book_algorithm(),
              Algorithm::parse(oll_algorithm(45)->algorithm).value());
    // A cross has no algorithm to count, so its own number serves as the length.
    EXPECT_EQ(Case::cross(6).book_move_count(), 6u);
    EXPECT_EQ(Case::oll(45).book_move_count(), 6u);
    EXPECT_EQ(Case::oll(1).book_move_count(), 11u);  // R' R' merges into one turn
    EXPECT_EQ(Case::pll("T").book_move_count(), 14u);
    // Four M2 at two turns each plus three U turns make 11.
    EXPECT_EQ(Case::pll("H").book_move_count(), 11u);  // a slice turn is two face turns
    for (CaseKind kind : {CaseKind::Oll, CaseKind::Pll})
        for (const Case& c : all_cases(kind))
            EXPECT_GT(c.book_move_count(), 0u) << c.name();
}

TEST(DrillCase, DiagramOfTheSolvedCube) {
    const CaseDiagram d = CaseDiagram::of(CubieCube::solved());
    // Indices 0 to 8 are the top face, then come three stickers for each side in the order B, L,
    // R, F.
    std::array<Face, 21> expected{};
    expected.fill(Face::U);
    for (int i = 0; i < 3; ++i) {
        expected[9 + i] = Face::B;
        expected[12 + i] = Face::L;
        expected[15 + i] = Face::R;
        expected[18 + i] = Face::F;
    }
    EXPECT_EQ(d.faces, expected);
}

TEST(DrillCase, DiagramsTurnPermutationsToMatchMostCentres) {
    EXPECT_FALSE(Case::cross(3).diagram().has_value());
    EXPECT_FALSE(Case::cross(3).diagram_with_auf(1, 2).has_value());
    // The chosen U turns after the case: T none, Jb U, Rb U', E none (U and U' tie with it).
    EXPECT_EQ(Case::pll("T").diagram(), Case::pll("T").diagram_with_auf(0, 0));
    // The first argument counts U turns before the case, the second those after it; 3 means U'.
    EXPECT_EQ(Case::pll("Jb").diagram(), Case::pll("Jb").diagram_with_auf(0, 1));
    EXPECT_EQ(Case::pll("Rb").diagram(), Case::pll("Rb").diagram_with_auf(0, 3));
    EXPECT_EQ(Case::pll("E").diagram(), Case::pll("E").diagram_with_auf(0, 0));
    // The tied U turn gives a different picture, so this shows which one was chosen: on this tie
    // the unturned state is kept.
    EXPECT_NE(Case::pll("E").diagram(), Case::pll("E").diagram_with_auf(0, 1));
    const CaseDiagram ua = Case::pll("Ua").diagram().value();
    // Indices 9 to 11 are the back row, which matches its centre right across, as Ua leaves one
    // side of the layer whole.
    EXPECT_EQ(ua.faces[9], Face::B);
    EXPECT_EQ(ua.faces[10], Face::B);
    EXPECT_EQ(ua.faces[11], Face::B);
}

TEST(DrillCase, OllDiagramIsTheCaseStateAndAufCountsWrap) {
    const Case oll = Case::oll(27);
    // An OLL picture is the plain case state; it is not turned to match centres as a permutation
    // is.
    EXPECT_EQ(oll.diagram(), CaseDiagram::of(case_state(oll_algorithm(27)->algorithm)));
    EXPECT_EQ(oll.diagram(), oll.diagram_with_auf(0, 0));
    // Counts are taken modulo 4: 5 and 6 act as 1 and 2, and 7 and 4 as 3 and 0.
    EXPECT_EQ(oll.diagram_with_auf(5, 6), oll.diagram_with_auf(1, 2));
    EXPECT_EQ(Case::pll("Ga").diagram_with_auf(7, 4), Case::pll("Ga").diagram_with_auf(3, 0));
    // U turns before the case move the stickers of an OLL: every diagram of 27 shows U in the
    // centre, and turning once before changes the picture of this asymmetric case.
    EXPECT_NE(oll.diagram_with_auf(1, 0), oll.diagram_with_auf(0, 0));
    EXPECT_EQ(oll.diagram_with_auf(1, 0)->faces[4], Face::U);
}

TEST(DrillCaseDeathTest, CasesOutsideTheTablesStop) {
    // Case::pll refuses an unknown name at once, while Case::oll(0) can be built and stops only
    // when its group is asked for.
    EXPECT_DEATH(Case::pll("Q"), "cases come from the tables");
    EXPECT_DEATH(Case::oll(58).book_algorithm(), "cases come from the tables");
    EXPECT_DEATH(Case::oll(0).group_name(), "every case is in a group");
}

}  // namespace
}  // namespace tarvolen
