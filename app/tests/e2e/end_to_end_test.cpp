// The program as a user meets it: started from its binary with an empty data folder,
// reached only through the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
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

// A close never ends in an X error, whatever the threads that wake the loop are doing at the
// time: thirty closes, a few programs at a time (each up, then closed), each run ending with
// status 0 and nothing about X on its standard error.
TEST_F(EndToEnd, ThirtyClosesEachEndWithStatus0AndNoXError) {
    constexpr int rounds = 5;
    constexpr std::size_t at_once = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<ProgramRun>> runs;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < at_once; ++i) {
            names.push_back("close-" + std::to_string(round * at_once + i));
            runs.push_back(start_beside(names.back()));
            ASSERT_TRUE(runs.back()->started());
        }
        std::vector<std::uint64_t> windows;
        ASSERT_TRUE(poll_until([&] { return (windows = x().find_windows("tarvolen")).size() == at_once; }, 120s))
            << windows.size() << " of " << at_once << " windows mapped; see " << run_folder().string();
        // The windows lie over each other, so what each shows cannot be read: each program is
        // up once its app has opened its database.
        ASSERT_TRUE(poll_until(
            [&] {
                return std::ranges::all_of(names, [&](const std::string& name) {
                    return std::filesystem::exists(run_folder() / name / "data" / "tarvolen" / "tarvolen.db");
                });
            },
            120s))
            << "a program never opened its database";
        for (const std::uint64_t window : windows) x().request_close(window);
        for (std::size_t i = 0; i < at_once; ++i) {
            EXPECT_EQ(runs[i]->wait_for_exit(60s), std::optional(0)) << names[i];
            std::ifstream err(run_folder() / names[i] / "program.stderr");
            for (std::string line; std::getline(err, line);)
                for (const char* x_error : {"X Error", "X request", "BadWindow", "X_"})
                    EXPECT_EQ(line.find(x_error), std::string::npos) << names[i] << ": " << line;
        }
    }
}

}  // namespace
}  // namespace tarvolen::e2e
