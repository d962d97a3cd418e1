/*
 * Tests the move sequences that set a cube up for a drill. Last-layer setups start from the solved
 * cube: they undo the book algorithm and may add U turns or a permutation, and the tests check
 * them by recognising the case or by doing the algorithm until the cube is solved. Cross setups
 * instead continue from the cube they are given and are measured with CrossTable. When a face
 * other than D is held down, facelets_in re-expresses the cube in that hold before it is
 * recognised or measured.
 */
#include "analysis/drill_setup.hpp"

#include <gtest/gtest.h>

#include "analysis/case_tables.hpp"
#include "analysis/cross_table.hpp"
#include "analysis/recognition.hpp"
#include "analysis/rng.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {
namespace {

constexpr std::array<Face, 6> all_faces{Face::U, Face::R, Face::F, Face::D, Face::L, Face::B};

CubieCube after(const CubieCube& start, const Moves& moves) {
    CubieCube c = start;
    c.apply_moves(moves);
    return c;
}

// The book algorithm of `c` done in the hold `o`, as the cube's own turns.
Moves book_turns(const Case& c, const Orientation& o) {
    // Works on a copy, as wide turns and rotations shift the hold on the way. `c` must be an OLL
    // or PLL, because a cross has no book algorithm to dereference.
    Orientation hold = o;
    return c.book_algorithm()->face_moves(hold);
}

TEST(DrillSetup, HoldsWithTheCrossFaceDown) {
    // In the order of all_faces, so 10 belongs to U and 0, the identity, to D.
    const std::array<int, 6> expected{10, 3, 11, 0, 19, 15};
    for (std::size_t i = 0; i < 6; ++i) {
        const Orientation o = orientation_with_face_down(all_faces[i]);
        EXPECT_EQ(o.index(), expected[i]) << all_faces[i].format();
        EXPECT_EQ(o.rotate_face(Face::D), all_faces[i]);
        // rotate_face turns a place in the hold into the cube's own face. F stays in front unless
        // F or B goes to the bottom, and then U is in front.
        const bool front_face = all_faces[i] == Face::F || all_faces[i] == Face::B;
        EXPECT_EQ(o.rotate_face(Face::F), front_face ? Face::U : Face::F);
    }
    EXPECT_EQ(orientation_with_face_down(Face::D), Orientation::identity());
}

TEST(DrillSetup, UTurnsAreTurnsOfTheTopInTheHold) {
    EXPECT_TRUE(u_turn_moves(0, Orientation::identity()).empty());
    EXPECT_EQ(format_moves(u_turn_moves(1, Orientation::identity())), "U");
    EXPECT_EQ(format_moves(u_turn_moves(2, Orientation::identity())), "U2");
    EXPECT_EQ(format_moves(u_turn_moves(3, Orientation::identity())), "U'");
    // The turned face is the one opposite the bottom: D when U is down, B when F is down.
    EXPECT_EQ(u_turn_moves(1, orientation_with_face_down(Face::U)).at(0).face, Face::D);
    EXPECT_EQ(u_turn_moves(1, orientation_with_face_down(Face::F)).at(0).face, Face::B);
}

TEST(DrillSetup, UndoingAnAlgorithmWithRotationsGivesTheStateItSolves) {
    // OLL 3 and PLL H use wide and slice turns, which move the hold along the way.
    for (std::string_view text : {"r' R2 U R' U r U2 r' U M'", "M2 U M2 U2 M2 U M2", "R U R'"}) {
        const Algorithm a = Algorithm::parse(text).value();
        EXPECT_EQ(CubieCube::from_moves(undo_moves(a, Orientation::identity())), a.setup_state())
            << text;
        for (Face f : all_faces) {
            const Orientation o = orientation_with_face_down(f);
            CubieCube c = CubieCube::from_moves(undo_moves(a, o));
            // undo_moves and apply must start from the same hold, or the turns would land on other
            // faces.
            Orientation hold = o;
            a.apply(c, hold);
            EXPECT_TRUE(c.is_solved()) << text << " with " << f.format() << " down";
        }
    }
}

TEST(DrillSetup, PllSetupFromSolvedIsTheCaseState) {
    for (const PllAlgorithm& entry : PLL_ALGORITHMS) {
        const Case c = Case::pll(entry.name);
        const DrillSetup setup = DrillSetup::for_last_layer(c, Face::D, 0, std::nullopt);
        EXPECT_FALSE(setup.relative);
        EXPECT_EQ(setup.drill_case, c);
        // With no U turns and no added permutation, the setup is just the undone algorithm with
        // its moves simplified.
        EXPECT_EQ(setup.moves,
                  simplify_moves(undo_moves(*c.book_algorithm(), Orientation::identity())));
        const CubieCube state = CubieCube::from_moves(setup.moves);
        EXPECT_EQ(state, case_state(entry.algorithm)) << entry.name;
        EXPECT_EQ(PllCase::recognise(state), PllCase{entry.name}) << entry.name;
    }
}

TEST(DrillSetup, LastLayerSetupsAreSolvedByTheBookInEveryHold) {
    for (Face f : all_faces) {
        const Orientation o = orientation_with_face_down(f);
        for (CaseKind kind : {CaseKind::Oll, CaseKind::Pll})
            for (const Case& c : all_cases(kind)) {
                // post = 1: undo it with U', then the book algorithm.
                const DrillSetup setup = DrillSetup::for_last_layer(c, f, 1, std::nullopt);
                EXPECT_EQ(setup.orientation, o);
                CubieCube cube = after(CubieCube::solved(), setup.moves);
                // Three more U turns complete the full circle begun by the setup's one.
                cube.apply_moves(u_turn_moves(3, o));
                cube.apply_moves(book_turns(c, o));
                EXPECT_TRUE(cube.is_solved()) << c.format() << " with " << f.format() << " down";
            }
    }
}

TEST(DrillSetup, OllSetupWithAPermutationShowsBoth) {
    const Orientation o = orientation_with_face_down(Face::L);
    for (int n : {1, 21, 27, 45, 57}) {
        const Case oll = Case::oll(static_cast<std::uint8_t>(n));
        const DrillSetup setup =
            DrillSetup::for_last_layer(oll, Face::L, 2, std::pair{std::string_view{"Ja"}, 3});
        CubieCube cube = CubieCube::from_moves(setup.moves);
        EXPECT_EQ(OllCase::recognise(cube.facelets_in(o)), OllCase{oll.number}) << n;
        // Two quarter turns cancel the setup's two. The 3 paired with Ja is not undone, and the
        // permutation is still recognised as Ja.
        cube.apply_moves(u_turn_moves(2, o));
        cube.apply_moves(book_turns(oll, o));
        EXPECT_EQ(PllCase::recognise(cube.facelets_in(o)), PllCase{"Ja"}) << n;
    }
}

TEST(DrillSetup, RandomLastLayerSetups) {
    Rng rng{2024};
    for (int i = 0; i < 40; ++i) {
        const DrillSetup oll = drill_setup(rng, Case::oll(33), Face::R, CubieCube::solved());
        EXPECT_FALSE(oll.relative);
        const CubieCube seen = CubieCube::from_moves(oll.moves).facelets_in(oll.orientation);
        EXPECT_EQ(OllCase::recognise(seen), OllCase{33});

        const DrillSetup pll = drill_setup(rng, Case::pll("V"), Face::B, CubieCube::solved());
        const CubieCube pll_seen = CubieCube::from_moves(pll.moves).facelets_in(pll.orientation);
        EXPECT_EQ(PllCase::recognise(pll_seen), PllCase{"V"});
    }
}

TEST(DrillSetup, CrossSetupsReachTheirLengthWithFacesInOrder) {
    Rng rng{7};
    // A scrambled start shows that the moves carry on from the given cube instead of from the
    // solved one.
    const CubieCube start = CubieCube::from_moves(parse_moves("R U2 F' L D B2 R'").value());
    for (Face f : {Face::D, Face::F, Face::U}) {
        for (std::uint8_t n = 1; n <= 8; ++n) {
            const DrillSetup setup = drill_setup(rng, Case::cross(n), f, start);
            const Orientation o = orientation_with_face_down(f);
            EXPECT_TRUE(setup.relative);
            EXPECT_EQ(setup.orientation, o);
            EXPECT_EQ(setup.drill_case, Case::cross(n));
            ASSERT_GE(setup.moves.size(), 8u);
            ASSERT_LE(setup.moves.size(), 12u);
            const CubieCube reached = after(start, setup.moves);
            EXPECT_EQ(CrossTable::distance(reached.facelets_in(o)), n);
            for (std::size_t i = 1; i < setup.moves.size(); ++i) {
                // Faces are compared as seen in the hold, where numbers equal modulo 3 lie on one
                // axis. Neighbours on an axis must rise: 1 then 4 passes, 4 then 1 fails. Such
                // turns commute, so this keeps one order of each pair.
                const int a = o.unrotate_face(setup.moves[i - 1].face).index;
                const int b = o.unrotate_face(setup.moves[i].face).index;
                EXPECT_NE(a, b);
                EXPECT_FALSE(a % 3 == b % 3 && b < a) << a << " then " << b;
            }
        }
    }
}

TEST(DrillSetup, SameSeedSameSetup) {
    Rng a{11}, b{11};
    for (const Case& c : {Case::cross(5), Case::oll(12), Case::pll("Gc")}) {
        const DrillSetup x = drill_setup(a, c, Face::R, CubieCube::solved());
        const DrillSetup y = drill_setup(b, c, Face::R, CubieCube::solved());
        EXPECT_EQ(x.moves, y.moves);
    }
    // Equal moves alone would not show that both generators had advanced to the same point, which
    // later draws depend on.
    EXPECT_EQ(a.state(), b.state());
}

TEST(DrillSetupDeathTest, CrossLengthsOutsideTheTableStop) {
    Rng rng{1};
    // 9 lies beyond 8, the longest distance in the cross table, and 0 would mean a cross that is
    // already solved.
    EXPECT_DEATH(drill_setup(rng, Case::cross(9), Face::D, CubieCube::solved()),
                 "no cross needs 9 moves");
    EXPECT_DEATH(drill_setup(rng, Case::cross(0), Face::D, CubieCube::solved()),
                 "no cross needs 0 moves");
}

}  // namespace
}  // namespace tarvolen
