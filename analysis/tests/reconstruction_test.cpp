/*
 * Feeds made-up solves to the reconstruction and checks how they split into cross, four pairs, OLL
 * and PLL, and what times the parts get. record works backwards: the solution is written first and
 * the start state derived from it, so expected turn counts and times follow from the segments.
 * expect_steps compares the resulting steps by position. Later tests go below that level, to the
 * choice of cross face, the figures of a single step, the piece sets and the checks that stop the
 * process.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/case_tables.hpp"
#include "analysis/cfop_goals.hpp"
#include "analysis/reconstruction.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/orientation.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {
namespace {

Moves moves_of(std::string_view text) {
    return parse_moves(text).value();
}

// A recorded solve: each segment's turns are 100 ms apart, its first turn at the given ms.
struct Segment {
    const char* moves;
    std::uint32_t first_ms;
};

struct Recorded {
    CubieCube start;
    std::vector<TimedMove> moves;
};

// The solve of the segments' turns from the state that they solve, every face turned as the
// cube held in `held` calls it.
Recorded record(const std::vector<Segment>& segments, Orientation held = Orientation::identity()) {
    Recorded r;
    Moves all;
    for (const Segment& s : segments) {
        std::uint32_t ms = s.first_ms;
        for (Move m : moves_of(s.moves)) {
            // The face is renamed before the move enters either list, so the start state and the
            // timed moves describe the same turns.
            m.face = held.rotate_face(m.face);
            r.moves.push_back({ms, m});
            all.push_back(m);
            ms += 100;
        }
    }
    // The inverse of the whole solution is the state it solves: start followed by the recorded
    // moves ends at the solved cube.
    r.start = CubieCube::from_moves(all).inverse();
    return r;
}

const char* const oll45 = "F R U R' U' F'";
const char* const t_perm = "R U R' U' R' F R2 U' R' U' R U R' F'";

// Cross on D, the pairs FL, BL, FR and BR, OLL 45 and the T perm.
std::vector<Segment> full_solve() {
    return {{"D' F' R2 L", 0},   {"U' L' U L", 800}, {"U L U' L'", 1600}, {"U R U' R'", 2400},
            {"U' R' U R", 3200}, {oll45, 4000},      {t_perm, 5000}};
}

// start and end count turns done, so a step covers the turns from start up to but not including
// end. first_ms is empty for a step without turns, and its end_ms then equals prev_end_ms.
struct Expected {
    std::size_t start, end;
    std::optional<std::uint32_t> first_ms;
    std::uint32_t prev_end_ms, end_ms;
};

void expect_steps(const Reconstruction& r, const std::vector<Expected>& expected) {
    // Guards the indexing of r.steps below. pairs and kinds have seven entries, so expected may
    // hold at most seven rows.
    ASSERT_EQ(r.steps.size(), expected.size());
    const std::uint8_t pairs[] = {0, 1, 2, 3, 4, 0, 0};
    const StepKind kinds[] = {StepKind::Cross,   StepKind::F2lPair, StepKind::F2lPair,
                              StepKind::F2lPair, StepKind::F2lPair, StepKind::Oll,
                              StepKind::Pll};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Step& s = r.steps[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.kind, kinds[i]);
        EXPECT_EQ(s.pair, pairs[i]);
        EXPECT_EQ(s.start, expected[i].start);
        EXPECT_EQ(s.end, expected[i].end);
        EXPECT_EQ(s.first_ms, expected[i].first_ms);
        EXPECT_EQ(s.prev_end_ms, expected[i].prev_end_ms);
        EXPECT_EQ(s.end_ms, expected[i].end_ms);
    }
}

TEST(Reconstruction, SplitsAKnownSolveAtItsGoals) {
    const Recorded solve = record(full_solve());
    const auto r = Reconstruction::analyse(solve.start, solve.moves);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cross_face, Face::D);
    // The second row reads: turns 4 to 7, the first at 800, the previous step over at 300, the
    // last turn at 800 + 3 x 100 = 1100.
    expect_steps(*r, {{0, 4, 0, 0, 300},
                      {4, 8, 800, 300, 1100},
                      {8, 12, 1600, 1100, 1900},
                      {12, 16, 2400, 1900, 2700},
                      {16, 20, 3200, 2700, 3500},
                      {20, 26, 4000, 3500, 4500},
                      {26, 40, 5000, 4500, 6300}});
    EXPECT_EQ(r->oll, OllCase{45});
    ASSERT_TRUE(r->pll.has_value());
    EXPECT_EQ(r->pll->name, "T");
    EXPECT_EQ(r->steps[5].moves, moves_of(oll45));

    // Recognition is 800 - 300 = 500 and execution 1100 - 800 = 300. All four turns count for the
    // speed, although only three gaps lie between them.
    const Step& f2l1 = *r->step(StepKind::F2lPair, 1);
    EXPECT_EQ(f2l1.recognition_ms(), 500u);
    EXPECT_EQ(f2l1.execution_ms(), 300u);
    EXPECT_DOUBLE_EQ(*f2l1.turns_per_second(), 4 / 0.3);
    EXPECT_EQ(r->step(StepKind::Cross)->recognition_ms(), 0u);
    EXPECT_EQ(r->step(StepKind::Pll), &r->steps[6]);
    EXPECT_EQ(r->step(StepKind::F2lPair, 3), &r->steps[3]);
    // From the end of the cross at 300 to the end of the fourth pair at 3500.
    EXPECT_EQ(r->f2l_ms(), 3200u);
}

TEST(Reconstruction, FindsTheCrossOnAnyFace) {
    for (std::uint8_t f = 0; f < Face::count; ++f) {
        const Face face{f};
        // Held so that what the solver calls D is `face`.
        const Recorded solve = record(full_solve(), Orientation::face_down(face));
        const auto r = Reconstruction::analyse(solve.start, solve.moves);
        ASSERT_TRUE(r.has_value()) << face.letter();
        EXPECT_EQ(r->cross_face, face);
        ASSERT_EQ(r->steps.size(), 7u) << face.letter();
        // Renaming the faces keeps the number of turns, so F2L still ends after 20 and the case
        // names stay the same.
        EXPECT_EQ(r->steps[4].end, 20u) << face.letter();
        EXPECT_EQ(r->oll, OllCase{45}) << face.letter();
        EXPECT_EQ(r->pll->name, "T") << face.letter();
    }
}

TEST(Reconstruction, EmptySteps) {
    // No turns on a solved cube: every goal in state 0, every time 0.
    const auto none = Reconstruction::analyse(CubieCube::solved(), {});
    ASSERT_TRUE(none.has_value());
    // All six faces are complete in state 0, so the tie goes to the first in face order.
    EXPECT_EQ(none->cross_face, Face::U);
    expect_steps(*none, std::vector<Expected>(7, {0, 0, std::nullopt, 0, 0}));
    for (const Step& s : none->steps) {
        EXPECT_TRUE(s.moves.empty());
        EXPECT_EQ(s.recognition_ms(), 0u);
        EXPECT_EQ(s.execution_ms(), 0u);
        EXPECT_FALSE(s.turns_per_second().has_value());
    }
    EXPECT_EQ(none->oll, OllCase::skip());
    EXPECT_EQ(none->pll, PllCase::skip());
    EXPECT_EQ(none->f2l_ms(), 0u);

    // Cross and three pairs solved in the scramble, then both last-layer skips; only the
    // U-layer adjustment is left for the PLL step.
    const Recorded skips = record({{"U R U' R'", 0}, {"U'", 1000}});
    // The last pair goes in at turn 4, at 300 ms. The OLL step is empty and passes that time on,
    // so the PLL step's recognition is 1000 - 300 = 700. A skip names the case; its step can still
    // contain the aligning turn.
    const auto r = Reconstruction::analyse(skips.start, skips.moves);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cross_face, Face::D);
    expect_steps(*r, {{0, 0, std::nullopt, 0, 0},
                      {0, 0, std::nullopt, 0, 0},
                      {0, 0, std::nullopt, 0, 0},
                      {0, 0, std::nullopt, 0, 0},
                      {0, 4, 0, 0, 300},
                      {4, 4, std::nullopt, 300, 300},
                      {4, 5, 1000, 300, 1000}});
    EXPECT_EQ(r->oll, OllCase::skip());
    EXPECT_EQ(r->pll, PllCase::skip());
    EXPECT_EQ(r->steps[6].recognition_ms(), 700u);

    // One turn finishing two pairs: F2L 3 and F2L 4 end in the same state.
    const Recorded two = record({{"U' L' U L", 0},
                                 {"U L U' L'", 1000},
                                 {"R' U R2 U R'", 2000},
                                 {oll45, 3000},
                                 {t_perm, 4000}});
    // The first two segments have 8 turns and the third 5, so the shared end is state 13, reached
    // at 2000 + 4 x 100 = 2400. The fourth pair gets an empty range there instead of being
    // dropped, which keeps the steps at seven.
    const auto t = Reconstruction::analyse(two.start, two.moves);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->cross_face, Face::D);
    ASSERT_EQ(t->steps.size(), 7u);
    EXPECT_EQ(t->steps[3].end, 13u);
    EXPECT_EQ(t->steps[4].start, 13u);
    EXPECT_EQ(t->steps[4].end, 13u);
    EXPECT_EQ(t->steps[4].end_ms, 2400u);
    EXPECT_EQ(t->steps[4].recognition_ms() + t->steps[4].execution_ms(), 0u);
    EXPECT_EQ(t->oll, OllCase{45});

    // An x-cross: the turn that finishes the cross also finishes the pairs FR and FL.
    const Recorded xcross =
        record({{"F", 0}, {"U L U' L'", 1000}, {"U' R' U R", 2000}, {oll45, 3000}, {t_perm, 4000}});
    // The cross ends after one turn at time 0, and the pairs finished with it get empty ranges at
    // 1. The third pair's recognition therefore runs from 0 to 1000.
    const auto x = Reconstruction::analyse(xcross.start, xcross.moves);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(x->cross_face, Face::D);
    expect_steps(*x, {{0, 1, 0, 0, 0},
                      {1, 1, std::nullopt, 0, 0},
                      {1, 1, std::nullopt, 0, 0},
                      {1, 5, 1000, 0, 1300},
                      {5, 9, 2000, 1300, 2300},
                      {9, 15, 3000, 2300, 3500},
                      {15, 29, 4000, 3500, 5300}});
}

TEST(Reconstruction, UnfinishedSolvesReportWhatWasReached) {
    const Recorded solve = record(full_solve());
    const std::span<const TimedMove> moves = solve.moves;
    struct Case {
        std::size_t turns;
        std::size_t steps;
        std::optional<OllCase> oll;
        bool pll;
    };
    // A case is known once the step before it ends, not when its own step is done. At 23 turns F2L
    // has ended at 20, so OLL 45 is named while five steps are reported; at 39 the PLL is named
    // with six.
    for (const Case& c : {Case{10, 2, std::nullopt, false},   // in the second pair
                          Case{23, 5, OllCase{45}, false},    // in OLL
                          Case{39, 6, OllCase{45}, true}}) {  // one turn short of solved
        const auto r = Reconstruction::analyse(solve.start, moves.first(c.turns));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->steps.size(), c.steps) << c.turns;
        EXPECT_EQ(r->oll, c.oll) << c.turns;
        EXPECT_EQ(r->pll.has_value(), c.pll) << c.turns;
        if (c.pll) {
            EXPECT_EQ(r->pll->name, "T");
        }
    }
    // The F2L time needs all four pairs, and ten turns finish just one.
    EXPECT_EQ(Reconstruction::analyse(solve.start, moves.first(10))->f2l_ms(), std::nullopt);

    // No cross anywhere, ever.
    const CubieCube scrambled = CubieCube::from_moves(moves_of("R U F D L B R' U2 F' L2 D' B"));
    EXPECT_FALSE(Reconstruction::analyse(scrambled, {}).has_value());
}

TEST(Reconstruction, CrossFaceTieBreak) {
    // The scramble keeps the U cross, but the D face's F2L is the one completed: D wins.
    const CubieCube aa = case_state(pll_algorithm("Aa")->algorithm);
    // compose puts the Aa state first and R D' R' after it, so the solution undoes them in reverse
    // order: three turns restore the lower layers, then the Aa algorithm solves the rest.
    const CubieCube start = CubieCube::compose(aa, CubieCube::from_moves(moves_of("R D' R'")));
    Moves solution = moves_of("R D R'");
    const Moves aa_moves = Algorithm::parse(pll_algorithm("Aa")->algorithm)->face_moves();
    solution.insert(solution.end(), aa_moves.begin(), aa_moves.end());
    std::vector<TimedMove> timed;
    for (std::size_t i = 0; i < solution.size(); ++i)
        timed.push_back({std::uint32_t(100 * i), solution[i]});
    ASSERT_TRUE(CrossPieces::of(Face::U).cross_solved(start));
    const auto r = Reconstruction::analyse(start, timed);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cross_face, Face::D);
    // The D cross is complete only at turn 3, yet it beats the U cross of state 0, because a
    // finished F2L ranks before an early cross.
    EXPECT_EQ(r->steps[0].end, 3u);
    EXPECT_EQ(r->oll, OllCase::skip());
    EXPECT_EQ(r->pll->name, "Aa");

    // Without a complete F2L the earliest cross wins: U's, present from the start.
    const auto cut = Reconstruction::analyse(start, std::span(timed).first(2));
    EXPECT_EQ(cut->cross_face, Face::U);

    // Equal keys: the earlier face in U R F D L B order.
    const CrossFaceKey never{};
    std::vector<CrossFaceKey> keys(6, never);
    // Indexes 4 and 2 are L and F. Their keys are equal, so position decides and F wins.
    keys[4] = {CrossFaceKey::never, 5};
    keys[2] = {CrossFaceKey::never, 5};
    EXPECT_EQ(choose_cross_face(keys), Face::F);
    // The first field is compared first: 9 there beats never, although the others have the smaller
    // second field, 5.
    keys[5] = {9, 9};
    EXPECT_EQ(choose_cross_face(keys), Face::B);
    EXPECT_EQ(choose_cross_face(std::vector<CrossFaceKey>(6, never)), Face::U);
}

TEST(Reconstruction, TurnsPerSecondAndLabels) {
    Step step;
    step.first_ms = 1000;
    step.end_ms = 1000;
    step.moves = moves_of("R U");
    EXPECT_FALSE(step.turns_per_second().has_value());  // no execution time
    // Two turns in 500 ms give 4 per second. Zero time or zero turns gives no rate at all, not a
    // division by zero or a rate of 0.
    step.end_ms = 1500;
    EXPECT_DOUBLE_EQ(*step.turns_per_second(), 4.0);
    step.moves.clear();  // turns that cancelled out
    EXPECT_FALSE(step.turns_per_second().has_value());

    EXPECT_EQ(StepKind::Cross.label(0), "Cross");
    EXPECT_EQ(StepKind::F2lPair.label(3), "F2L 3");
    EXPECT_EQ(StepKind::Oll.label(0), "OLL");
    EXPECT_EQ(StepKind::Pll.label(0), "PLL");
}

// The top face's colours as the facelet string shows them.
TEST(CfopGoals, TopFaceMatchesTheFaceletString) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> face(0, 5), amount(0, 2);
    // Lengths run from 0 to 24 turns, twelve cubes of each. The twelve unturned cubes make sure
    // that the one-colour answer also occurs.
    for (int n = 0; n < 300; ++n) {
        CubieCube c = CubieCube::solved();
        for (int i = 0; i < n % 25; ++i)
            c.apply_move(TurnAmount{std::uint8_t(amount(rng))}, Face{std::uint8_t(face(rng))});
        const std::string facelets = c.to_facelets();
        for (std::uint8_t f = 0; f < 6; ++f) {
            const Face top = Face{f};
            // The string holds nine characters per face in face order, so face 2 is characters 18
            // to 26. The top lies opposite the cross, hence the pieces of the opposite face below.
            const bool one_colour = facelets.substr(9 * f, 9) == std::string(9, top.letter());
            EXPECT_EQ(CrossPieces::of(top.opposite()).top_one_colour(c), one_colour);
        }
    }
}

TEST(CfopGoals, PieceSets) {
    const CrossPieces d = CrossPieces::of(Face::D);
    EXPECT_EQ(d.top, Face::U);
    EXPECT_EQ(d.cross_edges, (std::array<std::uint8_t, 4>{4, 5, 6, 7}));
    // DFR with FR, DLF with FL, DBL with BL, DRB with BR.
    const std::pair<int, int> slots[] = {{4, 8}, {5, 9}, {6, 10}, {7, 11}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.slots[i].corner, slots[i].first);
        EXPECT_EQ(d.slots[i].edge, slots[i].second);
    }
    // A slot's edge lies between the two faces that its corner has besides the cross face. For URF
    // on an F cross these are U and R.
    const CrossPieces f = CrossPieces::of(Face::F);
    EXPECT_EQ(f.cross_edges, (std::array<std::uint8_t, 4>{1, 5, 8, 9}));
    EXPECT_EQ(f.slots[0].corner, 0);  // URF with UR
    EXPECT_EQ(f.slots[0].edge, 0);
}

// The internal invariants hold for consistent inputs; inconsistent ones stop.
TEST(CfopGoalsDeathTest, InconsistentInputsStop) {
    EXPECT_DEATH(choose_cross_face(std::vector<CrossFaceKey>(5)), "six faces");
    // The list has to begin with the scrambled state itself. Here it begins after R while the
    // scramble given is the solved cube; the empty list has no first state to compare.
    const std::vector<CubieCube> states{CubieCube::from_moves(moves_of("R"))};
    EXPECT_DEATH(step_boundaries(CubieCube::solved(), states, Face::D),
                 "states start with the scramble");
    EXPECT_DEATH(step_boundaries(CubieCube::solved(), {}, Face::D),
                 "states start with the scramble");
    const std::array<std::array<Face, 2>, 2> edges{{{Face::U, Face::R}, {Face::F, Face::D}}};
    // The two faces match in either order, so D, F finds the entry {F, D} at index 1. No entry
    // joins U and F.
    EXPECT_EQ(edge_between(edges, Face::D, Face::F), 1);
    EXPECT_DEATH(edge_between(edges, Face::U, Face::F), "every slot has its edge");
}

}  // namespace
}  // namespace tarvolen
