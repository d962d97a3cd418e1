/*
 * Collects every OLL and PLL case state plus a solved and a scrambled cube, then checks that
 * recognising them all leaves the heap allocation count unchanged. The states are built and both
 * recognisers run once before the count is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "allocation_count.hpp"
#include "analysis/case_tables.hpp"
#include "analysis/recognition.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {
namespace {

TEST(RecognitionAllocation, RecognisingAllocatesNothing) {
    std::vector<CubieCube> states;
    for (const OllAlgorithm& entry : OLL_ALGORITHMS)
        states.push_back(case_state(entry.algorithm));
    for (const PllAlgorithm& entry : PLL_ALGORITHMS)
        states.push_back(case_state(entry.algorithm));
    states.push_back(CubieCube::solved());
    states.push_back(CubieCube::from_moves(parse_moves("R U").value()));
    // The first recognition builds the tables.
    ASSERT_TRUE(OllCase::recognise(states.front()).has_value());
    ASSERT_TRUE(PllCase::recognise(states.back()) == std::nullopt);

    const long before = allocation_count();
    int found = 0;
    for (const CubieCube& state : states) {
        found += OllCase::recognise(state).has_value();
        found += PllCase::recognise(state).has_value();
    }
    EXPECT_EQ(allocation_count() - before, 0);
    // Each of the 57 OLL states is found once; the 21 PLL states and the solved cube are found by
    // both recognisers, and R U by neither, 101 in all.
    EXPECT_EQ(found, 57 + 21 * 2 + 2);

    // The count does see allocations.
    const auto boxed = std::make_unique<CubieCube>();
    EXPECT_GT(allocation_count(), before);
}

}  // namespace
}  // namespace tarvolen
