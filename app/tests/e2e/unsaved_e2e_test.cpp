// What cannot be kept is said before it is lost: a change of the settings while settings.json
// could not be read, and solves while the database cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/stored_data.hpp"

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

}  // namespace
}  // namespace tarvolen::e2e
