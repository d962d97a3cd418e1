// What cannot be kept is said before it is lost: a change of the settings while settings.json
// could not be read, and solves while the database cannot be written; and a database that
// cannot be written still shows every solve it holds.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/stored_data.hpp"
#include "storage/tests/folder_bytes.hpp"

namespace tarvolen::e2e {
namespace {

namespace fs = std::filesystem;

// A data folder at a fixed place, so that the texts that name its files read the same on
// every machine; removed before and after the test.
struct FixedDataHome {
    explicit FixedDataHome(fs::path at) : path(std::move(at)) { fs::remove_all(path); }
    ~FixedDataHome() { fs::remove_all(path); }
    fs::path path;
};

TEST_F(EndToEnd, ASettingChangedWhileSettingsJsonIsUnreadableIsSaidNotSaved) {
    const FixedDataHome data("/tmp/tarvolen-e2e-unsaved-settings");
    const fs::path file = data.path / "tarvolen" / "settings.json";
    fs::create_directories(file.parent_path());
    std::ofstream{file};  // empty, as a crash or a full disk leaves it
    set_program_environment("XDG_DATA_HOME", data.path.string());
    start_program();
    click(points::settings_tab);
    click(points::roundness_slider);
    EXPECT_TRUE(shows_reference("settings-not-saved", {}, regions::notices));
    EXPECT_EQ(close_program(), std::optional(0));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(EndToEnd, ADatabaseThatCannotBeWrittenIsSaidOnTheTimerPageBeforeAnySolve) {
    const FixedDataHome data("/tmp/tarvolen-e2e-read-only");
    set_program_environment("XDG_DATA_HOME", data.path.string());
    start_program();
    ASSERT_EQ(close_program(), std::optional(0));
    const fs::path database = data.path / "tarvolen" / "tarvolen.db";
    hand_over(data.path);
    fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    start_program_unprivileged();
    click(points::timer_tab);
    EXPECT_TRUE(shows_reference("timer-cannot-save", {}, regions::timer_warning));
    EXPECT_EQ(close_program(), std::optional(0));
    EXPECT_FALSE(fs::exists(database.string() + "-wal"));
    EXPECT_FALSE(fs::exists(database.string() + "-shm"));
    EXPECT_EQ(stored_sessions(database).size(), 1u);
}

// 8,000 solves, three more timed, the program killed before it folded its log into the file,
// the data folder closed to writing (chmod 500): the next start shows 8003 solves, says that
// solves cannot be saved, and leaves every file and the folder's mode as they were.
TEST_F(EndToEnd, AKilledProgramsLastSolvesAreShownFromAFolderClosedToWriting) {
    using namespace std::chrono_literals;
    const FixedDataHome data("/tmp/tarvolen-e2e-read-only-log");
    set_program_environment("XDG_DATA_HOME", data.path.string());
    const fs::path folder = data.path / "tarvolen";
    const fs::path database = folder / "tarvolen.db";
    start_program();
    ASSERT_EQ(close_program(), std::optional(0));
    std::vector<NewSolve> solves(8000);
    for (std::size_t i = 0; i < solves.size(); ++i)
        solves[i] = NewSolve{1'700'000'000'000 + static_cast<std::int64_t>(i) * 60'000, "R U F2",
                             10'000 + static_cast<std::int64_t>(i % 5000), 0, "", "keyboard", std::nullopt};
    ASSERT_TRUE(fill_only_session(database, "Session 1", solves));

    start_program();
    click(points::timer_tab);
    for (int solve = 0; solve < 3; ++solve) {
        key_down("space");
        std::this_thread::sleep_for(400ms);  // the hold that arms the timer
        key_up("space");
        std::this_thread::sleep_for(300ms);
        keys({"space"});
        std::this_thread::sleep_for(300ms);  // the release after the stop, back to idle
    }
    ASSERT_TRUE(poll_until([&] { return stored_solves(database).size() == 8003; }, 20s));
    program().signal(SIGKILL);
    ASSERT_EQ(program().wait_for_exit(5s), std::optional(128 + SIGKILL));
    ASSERT_TRUE(fs::exists(database.string() + "-wal"));
    ASSERT_GT(fs::file_size(database.string() + "-wal"), 0u);

    hand_over(data.path);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = tarvolen::testing::folder_bytes(folder);
    start_program_unprivileged();
    click(points::timer_tab);
    settled_screenshot("timer-read-only");
    EXPECT_TRUE(shows_reference("timer-read-only-8003", {}, regions::solve_count));
    EXPECT_TRUE(shows_reference("timer-read-only-notice", {}, regions::timer_warning));
    EXPECT_EQ(close_program(), std::optional(0));
    EXPECT_EQ(tarvolen::testing::folder_bytes(folder), before);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
}  // namespace tarvolen::e2e
