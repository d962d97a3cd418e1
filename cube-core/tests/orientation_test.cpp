/*
 * Checks the table of 24 orientations and how algorithms with wide turns, slices and rotations act
 * through it. An Orientation carries the rotations made so far, so later moves are translated to
 * the faces of the cube state. The tests pin the table's order as well as its contents, because
 * index() results are compared with fixed numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/orientation.hpp"
#include "random_cube.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::alg;
using testing::after;

TEST(Orientation, TwentyFourInTheirOrder) {
    const auto& all = Orientation::all();
    std::set<std::array<std::int32_t, 9>> distinct;
    for (const auto& o : all) distinct.insert(o.m);
    EXPECT_EQ(distinct.size(), 24u);
    EXPECT_EQ(all[0], Orientation::identity());
    for (int axis = 0; axis < 3; ++axis) {
        Orientation o = Orientation::identity();
        o.turn(axis, TurnAmount::Clockwise);
        // One clockwise turn about x, y or z from the identity gives entries 1, 2 and 3.
        EXPECT_EQ(o.index(), axis + 1);
    }
    // Row 13 of the table: L D B R U F.
    std::string faces;
    // Faces are numbered U R F D L B, so the string tells which cube face stands for each of these
    // in turn.
    for (std::uint8_t f = 0; f < 6; ++f) faces += all[13].rotate_face(Face{f}).letter();
    EXPECT_EQ(faces, "LDBRUF");
    EXPECT_EQ(all[1].rotate_face(Face::U), Face::F);
    for (const auto& o : all)
        for (std::uint8_t f = 0; f < 6; ++f) EXPECT_EQ(o.unrotate_face(o.rotate_face(Face{f})), Face{f});
}

TEST(Orientation, FaceDown) {
    std::vector<int> indices;
    for (std::uint8_t f = 0; f < 6; ++f) indices.push_back(Orientation::face_down(Face{f}).index());
    // The results are in the order U R F D L B. D gives 0 because the identity already has it
    // down; B gives 1 because x brings F up.
    EXPECT_EQ(indices, (std::vector<int>{4, 3, 11, 0, 7, 1}));
}

TEST(Orientation, FaceletsIn) {
    const auto& all = Orientation::all();
    // Entry 4 has U down, so a U turn is seen from there as a D turn, while the right side stays
    // where it was.
    EXPECT_EQ(after("U").facelets_in(all[4]), after("D"));
    EXPECT_EQ(after("R").facelets_in(all[4]), after("R"));
    std::mt19937 rng(5);
    for (int i = 0; i < 20; ++i) {
        const CubieCube c = testing::scrambled_state(rng);
        EXPECT_EQ(c.facelets_in(Orientation::identity()), c);
        for (const auto& o : all) {
            // Seeing the state from o and back from o's inverse gives it again.
            Orientation back{{o.m[0], o.m[3], o.m[6], o.m[1], o.m[4], o.m[7], o.m[2], o.m[5], o.m[8]}};
            // back holds the transposed matrix, which for a rotation is the inverse.
            EXPECT_EQ(c.facelets_in(o).facelets_in(back), c);
        }
    }
}

TEST(Orientation, FaceMovesOfWideSliceAndRotation) {
    // r is an L turn plus the rotation x, after which the algorithm's U is the cube's F.
    EXPECT_EQ(format_moves(alg("r U").face_moves()), "L F");
    // M turns as L does, so it is written as R L' with the rotation x', which makes the next U a B
    // turn.
    EXPECT_EQ(format_moves(alg("M U").face_moves()), "R L' B");
    Orientation o = Orientation::identity();
    EXPECT_TRUE(alg("x y").face_moves(o).empty());
    // Rotations yield no face turns and show only in the orientation passed in.
    EXPECT_EQ(o.index(), 5);
}

TEST(Orientation, SetupStates) {
    // The setup state is what the inverse algorithm makes of the solved cube.
    EXPECT_EQ(alg("R U R' U'").setup_state(), after("U R U' R'"));
    EXPECT_TRUE(alg("x y2 z'").setup_state().is_solved());
    for (const char* text : {"R U R' U'", "r U R' U' r' F R F'", "M2 U M2 U2 M2 U M2", "x R2 D2 R U R' D2 R U' R x'",
                             "Rw U Rw' E S2 y' f2 b' d"}) {
        const Algorithm a = alg(text);
        CubieCube c = a.setup_state();
        Orientation o = Orientation::identity();
        a.apply(c, o);
        EXPECT_TRUE(c.is_solved()) << text;
        // From solved, the inverse undoes the algorithm and brings back the identity orientation.
        CubieCube d = CubieCube::solved();
        Orientation p = Orientation::identity();
        a.apply(d, p);
        // The same p is passed on, since the inverse must start in the frame where the algorithm
        // ended.
        a.inverse().apply(d, p);
        EXPECT_TRUE(d.is_solved()) << text;
        EXPECT_EQ(p, Orientation::identity()) << text;
    }
}

}  // namespace
}  // namespace tarvolen
