#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cube-core/cubie_cube.hpp"
#include "random_cube.hpp"

namespace tarvolen {
namespace {

using Kind = FaceletError::Kind;

std::string facelets_after(std::string_view moves) {
    return CubieCube::from_moves(parse_moves(moves).value()).to_facelets();
}

TEST(Facelets, WritesTheLayout) {
    EXPECT_EQ(facelets_after(""), "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB");
    EXPECT_EQ(facelets_after("R"), "UUFUUFUUFRRRRRRRRRFFDFFDFFDDDBDDBDDBLLLLLLLLLUBBUBBUBB");
    EXPECT_EQ(facelets_after("U"), "UUUUUUUUUBBBRRRRRRRRRFFFFFFDDDDDDDDDFFFLLLLLLLLLBBBBBB");
    EXPECT_EQ(CubieCube::solved().format(), facelets_after(""));
}

TEST(Facelets, ColoursOfCubies) {
    EXPECT_EQ(corner_faces(0), (std::array{Face::U, Face::R, Face::F}));
    EXPECT_EQ(edge_faces(8), (std::array{Face::F, Face::R}));
}

TEST(Facelets, ReadingGivesBackWhatWasWritten) {
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        const CubieCube c = testing::random_pieces(rng);
        EXPECT_EQ(CubieCube::from_facelets(c.to_facelets()).value(), c);
    }
}

TEST(Facelets, UnreadableStringsGiveTheirError) {
    const std::string solved = CubieCube::solved().to_facelets();
    struct Case {
        std::string text;
        Kind kind;
        std::string debug;
    };
    std::string lower = solved;
    lower[10] = 'r';
    std::string centre = solved;
    centre[4] = 'R';
    std::string wide = solved.substr(0, 53) + "\u00c9";  // 54 characters, 55 bytes
    std::string two_corners = solved;
    // Corner position 1 (UFL) shows the colours of URF: 6 18 38 := U R F.
    two_corners[18] = 'R';
    two_corners[38] = 'F';
    std::string no_corner = solved;
    no_corner[8] = 'R';  // URF without U or D
    std::string no_edge = solved;
    no_edge[5] = 'D';  // UR as D R: no such edge... D R is an edge (DR), so use F F
    no_edge[5] = 'F';
    no_edge[10] = 'F';
    std::string two_edges = solved;
    two_edges[7] = 'U';
    two_edges[19] = 'R';  // UF shows UR
    for (const Case& c : {
             Case{solved.substr(0, 53), Kind::Length, "Length(53)"},
             {lower, Kind::Letter, "Letter { position: 10, letter: 'r' }"},
             {wide, Kind::Letter, "Letter { position: 53, letter: '\u00c9' }"},
             {centre, Kind::Centers, "Centers"},
             {no_corner, Kind::Corner, "Corner(0)"},
             {no_edge, Kind::Edge, "Edge(0)"},
             {two_corners, Kind::Pieces, "Pieces"},
             {two_edges, Kind::Pieces, "Pieces"},
             {"", Kind::Length, "Length(0)"},
         }) {
        const auto read = CubieCube::from_facelets(c.text);
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_EQ(read.error().kind, c.kind) << c.text;
        EXPECT_EQ(read.error().format(), c.debug);
    }
    EXPECT_EQ(CubieCube::from_facelets(std::string(54, '\xff')).error().format(),
              "Letter { position: 0, letter: '\ufffd' }");
}

// Exchanging two stickers of the solved cube never shows a cube that turning reaches. A
// corner is recognised by all three colours in their clockwise order, so any exchange that
// touches a corner sticker is refused at the first corner it spoils; what does read (a
// flipped edge, two exchanged edges) is exactly the pieces shown, which cannot be solved.
TEST(Facelets, ExchangedStickersOfTheSolvedCube) {
    const std::string solved = CubieCube::solved().to_facelets();
    std::array<int, 54> corner_at;
    corner_at.fill(-1);
    for (int c = 0; c < 8; ++c)
        for (int f : corner_facelets[c])
            corner_at[f] = c;
    const auto exchanged = [&](int a, int b) {
        std::string text = solved;
        std::swap(text[a], text[b]);
        return text;
    };
    // The U and D stickers of URF and DFR: read by the side colours alone, this was solved.
    EXPECT_EQ(CubieCube::from_facelets(exchanged(8, 29)).error().format(), "Corner(0)");
    for (int a = 0; a < 54; ++a)
        for (int b = a + 1; b < 54; ++b) {
            if (solved[a] == solved[b] || a % 9 == 4 || b % 9 == 4) continue;
            const std::string text = exchanged(a, b);
            const auto read = CubieCube::from_facelets(text);
            int corner = 8;
            for (int f : {a, b})
                if (corner_at[f] >= 0) corner = std::min(corner, corner_at[f]);
            if (corner < 8) {
                ASSERT_FALSE(read) << a << " " << b;
                EXPECT_EQ(read.error().format(), fmt::format("Corner({})", corner))
                    << a << " " << b;
            } else if (read) {
                EXPECT_EQ(read->to_facelets(), text) << a << " " << b;
                EXPECT_FALSE(read->is_solvable()) << a << " " << b;
            }
        }
}

TEST(Facelets, SolvabilityOfSinglePieceChanges) {
    CubieCube twisted = CubieCube::solved();
    twisted.co[2] = 1;
    CubieCube flipped = CubieCube::solved();
    flipped.eo[5] = 1;
    CubieCube swapped = CubieCube::solved();
    std::swap(swapped.ep[0], swapped.ep[1]);
    for (const CubieCube& c : {twisted, flipped, swapped}) {
        EXPECT_TRUE(c.permutations_valid());
        EXPECT_FALSE(c.is_solvable());
        // They are read back from their strings all the same.
        EXPECT_EQ(CubieCube::from_facelets(c.to_facelets()).value(), c);
    }
    CubieCube doubled = CubieCube::solved();
    doubled.cp[0] = 1;
    EXPECT_FALSE(doubled.permutations_valid());
    std::mt19937 rng(3);
    EXPECT_TRUE(testing::scrambled_state(rng).is_solvable());
}

// Writing reads the facelet tables at each cubie's number, so a number out of range is a
// broken state, never a string.
TEST(FaceletsDeathTest, StatesWithPositionsOutOfRangeStop) {
    CubieCube corner = CubieCube::solved();
    corner.cp[3] = 8;
    CubieCube edge = CubieCube::solved();
    edge.ep[11] = 200;
    EXPECT_DEATH(corner.to_facelets(), "cube states hold corner positions 0 to 7");
    EXPECT_DEATH(corner.format(), "cube states hold corner positions 0 to 7");
    EXPECT_DEATH(edge.to_facelets(), "cube states hold edge positions 0 to 11");
    EXPECT_DEATH(edge.format(), "cube states hold edge positions 0 to 11");
}

}  // namespace
}  // namespace tarvolen
