// The program as a user meets it: started from its binary with an empty data folder,
// reached only through the X server.

#include <gtest/gtest.h>

#include <csignal>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/stored_data.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST_F(EndToEnd, FirstStartMapsItsWindowAndMakesSession1) {
    start_program();
    const auto size = x().geometry(window());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1000u);
    EXPECT_EQ(size->height, 760u);
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));
    screenshot("first-start");
}

TEST_F(EndToEnd, ClosingEndsWithStatus0AndARestartKeepsTheSessions) {
    start_program();
    EXPECT_EQ(close_program(), std::optional(0)) << "see " << run_folder().string();
    EXPECT_FALSE(program().group_alive());

    start_program();
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));
    program().signal(SIGKILL);
    EXPECT_EQ(program().wait_for_exit(5s), std::optional(128 + SIGKILL));
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));
}

}  // namespace
}  // namespace tarvolen::e2e
