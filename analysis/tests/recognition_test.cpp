/*
 * Checks that a cube state is matched to its OLL or PLL case whatever U turn precedes or follows
 * it, and that a state with disturbed lower layers matches none. States come from move texts, from
 * the algorithm tables through case_state, or from arrays filled in piece by piece. Some tests go
 * through the recognisers, others read the lookup tables directly, including a deliberately short
 * set whose gaps must stop the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "analysis/case_tables.hpp"
#include "analysis/recognition.hpp"
#include "analysis/recognition_tables.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::after;
// The solved state after 0, 1, 2 or 3 clockwise U turns.
CubieCube auf(int quarter_turns) {
    // The index is the number of quarter turns, so only 0 to 3 are valid.
    static const char* const texts[] = {"", "U", "U2", "U'"};
    return after(texts[quarter_turns]);
}

// The case state with every U adjustment before and after it.
std::vector<CubieCube> with_every_auf(const CubieCube& state) {
    std::vector<CubieCube> out;
    // compose takes the earlier operation first, so pre turns the layer before the case and post
    // after it. The result has 4 x 4 = 16 entries; a symmetric case yields duplicates, which are
    // kept.
    for (int pre = 0; pre < 4; ++pre)
        for (int post = 0; post < 4; ++post)
            out.push_back(CubieCube::compose(CubieCube::compose(auf(pre), state), auf(post)));
    return out;
}

TEST(Recognition, SolvedUpToAUTurnIsABothSkip) {
    for (const char* moves : {"", "U", "U2", "U'"}) {
        EXPECT_EQ(OllCase::recognise(after(moves)), OllCase::skip()) << moves;
        EXPECT_EQ(PllCase::recognise(after(moves)), PllCase::skip()) << moves;
    }
}

TEST(Recognition, BrokenFirstTwoLayersGiveNone) {
    // D alone turns the bottom layer against the middle one, which already loses both cases. L U
    // L' keeps the cross and takes out a pair.
    for (const char* moves : {"R", "D", "F2 B2", "L U L'"}) {
        EXPECT_FALSE(OllCase::recognise(after(moves)).has_value()) << moves;
        EXPECT_FALSE(PllCase::recognise(after(moves)).has_value()) << moves;
    }
    // F2L intact but the last layer not oriented: an OLL case, no PLL case.
    const CubieCube oll45 = case_state(oll_algorithm(45)->algorithm);
    EXPECT_FALSE(PllCase::recognise(oll45).has_value());
}

TEST(Recognition, EveryBookCaseUnderEveryAuf) {
    for (const OllAlgorithm& entry : OLL_ALGORITHMS)
        for (const CubieCube& state : with_every_auf(case_state(entry.algorithm)))
            EXPECT_EQ(OllCase::recognise(state), OllCase{entry.number}) << int(entry.number);
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        for (const CubieCube& state : with_every_auf(case_state(entry.algorithm))) {
            // A PLL case starts with the last layer already oriented, so the OLL recogniser has to
            // answer a skip here.
            EXPECT_EQ(OllCase::recognise(state), OllCase::skip()) << entry.name;
            const auto found = PllCase::recognise(state);
            ASSERT_TRUE(found.has_value()) << entry.name;
            EXPECT_EQ(found->name, entry.name);
            // The table's own text, not a copy.
            EXPECT_EQ(found->name.data(), entry.name.data());
        }
}

TEST(Recognition, NamedExamples) {
    const CubieCube oll45 = case_state("F R U R' U' F'");
    EXPECT_EQ(OllCase::recognise(CubieCube::compose(oll45, auf(1))), OllCase{45});
    EXPECT_EQ(OllCase::recognise(CubieCube::compose(auf(3), oll45)), OllCase{45});
    const CubieCube ua = case_state(pll_algorithm("Ua")->algorithm);
    EXPECT_EQ(OllCase::recognise(ua), OllCase::skip());
    EXPECT_EQ(PllCase::recognise(CubieCube::compose(CubieCube::compose(auf(3), ua), auf(2)))->name,
              "Ua");
}

TEST(Recognition, Texts) {
    EXPECT_EQ(OllCase{7}.format(), "OLL 7");
    EXPECT_EQ(OllCase{57}.format(), "OLL 57");
    EXPECT_EQ(OllCase::skip().format(), "OLL skip");
    EXPECT_EQ(PllCase::skip().format(), "PLL skip");
    const CubieCube t = CubieCube::compose(case_state(pll_algorithm("T")->algorithm), auf(1));
    EXPECT_EQ(PllCase::recognise(t)->format(), "T perm");
}

TEST(Recognition, KeyIsTheLeastRotation) {
    CubieCube c = CubieCube::solved();
    // Twists and flips rotate together. Starting at position 3 gives corners 0,0,1,2 and edges
    // 1,0,1,0; the other starts give corners beginning 0,1 or 1,2 or 2,0, which are larger. The
    // edges are not minimised on their own, or they would read 0,1,0,1.
    c.co = {0, 1, 2, 0, 0, 0, 0, 0};
    c.eo = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(OllKey::of(c).bytes, (std::array<std::uint8_t, 8>{0, 0, 1, 2, 1, 0, 1, 0}));
    // Only the U-layer positions count.
    c.co[5] = 2;
    c.eo[9] = 1;
    EXPECT_EQ(OllKey::of(c).bytes, (std::array<std::uint8_t, 8>{0, 0, 1, 2, 1, 0, 1, 0}));
}

// Every twist and flip pattern that a last layer can have, every arrangement of its pieces.
TEST(Recognition, EveryLastLayerHasACase) {
    std::set<int> oll_numbers;
    for (int twists = 0; twists < 81; ++twists)
        for (int flips = 0; flips < 16; ++flips) {
            CubieCube c = CubieCube::solved();
            int sum_t = 0, sum_f = 0;
            // twists is read as four base-3 digits, lowest first: 5 gives the twists 2, 1, 0, 0.
            for (int i = 0, t = twists; i < 4; ++i, t /= 3)
                sum_t += c.co[i] = t % 3;
            for (int i = 0; i < 4; ++i)
                sum_f += c.eo[i] = (flips >> i) & 1;
            // Turns keep the twist sum a multiple of 3 and the flip sum even, so other patterns
            // cannot be reached; 27 x 8 = 216 remain.
            if (sum_t % 3 != 0 || sum_f % 2 != 0) continue;
            const auto found = OllCase::recognise(c);
            ASSERT_TRUE(found.has_value());
            oll_numbers.insert(found->number);
        }
    EXPECT_EQ(oll_numbers.size(), 58u);  // 57 cases and the skip

    std::array<std::uint8_t, 4> corners{0, 1, 2, 3};
    std::set<std::string_view> pll_names;
    int states = 0, skips = 0;
    do {
        std::array<std::uint8_t, 4> edges{0, 1, 2, 3};
        do {
            CubieCube c = CubieCube::solved();
            std::copy(corners.begin(), corners.end(), c.cp.begin());
            std::copy(edges.begin(), edges.end(), c.ep.begin());
            // In a do-while, continue jumps to the condition, so the next permutation is still
            // taken. Half of the 24 x 24 = 576 arrangements have equal corner and edge parity,
            // hence 288 states.
            if (!c.is_solvable()) continue;
            ++states;
            const auto found = PllCase::recognise(c);
            ASSERT_TRUE(found.has_value());
            if (found->is_skip()) ++skips;
            pll_names.insert(found->name);
        } while (std::next_permutation(edges.begin(), edges.end()));
    } while (std::next_permutation(corners.begin(), corners.end()));
    EXPECT_EQ(states, 288);
    // The solved layer and its three U turns.
    EXPECT_EQ(skips, 4);
    EXPECT_EQ(pll_names.size(), 22u);  // 21 names and the skip
}

TEST(Recognition, TablesHoldEveryCaseOnce) {
    const RecognitionTables& tables = RecognitionTables::instance();
    EXPECT_EQ(tables.oll_size(), 57u);
    // PLL entries are counted per arrangement, not per name: 288 solvable ones less the 4 skips.
    EXPECT_EQ(tables.pll_size(), 284u);
}

TEST(Recognition, ConcurrentFirstUseBuildsOneInstance) {
    std::vector<const RecognitionTables*> seen(4);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread writes its own
    // element, so the writes need no lock. The joins come before the reads.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &RecognitionTables::instance(); });
    for (std::thread& t : threads)
        t.join();
    for (const RecognitionTables* t : seen)
        EXPECT_EQ(t, seen.front());
}

// Tables missing a case: the broken invariants are reachable only from such tables.
TEST(RecognitionDeathTest, IncompleteTablesStop) {
    const auto oll = std::span(OLL_ALGORITHMS).first(56);
    const auto pll = std::span(PLL_ALGORITHMS).first(20);
    const RecognitionTables tables = RecognitionTables::build(oll, pll);
    EXPECT_EQ(tables.oll_size(), 56u);
    EXPECT_EQ(tables.oll_case(case_state(OLL_ALGORITHMS[0].algorithm)), OllCase{1});
    // Index 56 is the entry that first(56) leaves out. The death test runs the call in a child
    // process and matches its error output against the text.
    EXPECT_DEATH(tables.oll_case(case_state(OLL_ALGORITHMS[56].algorithm)),
                 "every oriented-last-layer pattern has a case");
    EXPECT_DEATH(tables.pll_case(case_state(PLL_ALGORITHMS[20].algorithm)),
                 "every permutation of an oriented last layer has a case");
}

}  // namespace
}  // namespace tarvolen
