/*
 * A cross's total leaves recognition out: 900 and 2100 give 2100, not 3000.
 */
#include "trainer/drill_result.hpp"

#include <gtest/gtest.h>

namespace tarvolen {
namespace {

TEST(DrillResult, TotalOfACrossIsItsExecution) {
    DrillResult cross{{}, 900, 2100, Case::cross(5), false};
    EXPECT_EQ(cross.total_ms(), 2100u);
}

}  // namespace
}  // namespace tarvolen
