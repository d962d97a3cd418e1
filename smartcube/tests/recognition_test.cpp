/*
 * Checks that is_smart_cube_name accepts one bare three-letter name.
 */
#include <gtest/gtest.h>

#include "smartcube/cube_name.hpp"

namespace tarvolen {
namespace {

TEST(CubeName, Placeholder) {
    EXPECT_TRUE(is_smart_cube_name(std::string_view("GAN")));
}

}  // namespace
}  // namespace tarvolen
