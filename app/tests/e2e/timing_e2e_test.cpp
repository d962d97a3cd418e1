// Timing with the space bar, importing through the file dialog, the keyboard cube and a
// restart, as a user does them.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/stored_data.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `region` shows anything but the colour of its first pixel.
bool region_has_text(const vorla::ReadbackImage& shot, ScreenRect region) {
    const auto background = shot.at(region.x0, region.y0);
    for (std::uint32_t y = region.y0; y < region.y1; ++y)
        for (std::uint32_t x = region.x0; x < region.x1; ++x)
            if (shot.at(x, y) != background) return true;
    return false;
}

TEST_F(EndToEnd, SpaceTimesASolveThatIsStoredListedAndKeptOverARestartAndAKill) {
    start_program();
    click(points::timer_tab);
    ASSERT_TRUE(shows_reference("page-timer", masks::timer_page));
    key_down("space");
    std::this_thread::sleep_for(400ms);  // the hold that arms the timer
    key_up("space");
    std::this_thread::sleep_for(1s);  // the solve
    keys({"space"});

    std::vector<StoredSolve> solves;
    ASSERT_TRUE(poll_until([&] { return (solves = stored_solves(database())).size() == 1; }, 10s));
    EXPECT_EQ(solves[0].session, "Session 1");
    EXPECT_EQ(solves[0].source, "keyboard");
    EXPECT_GE(solves[0].time_ms, 500);
    EXPECT_LE(solves[0].time_ms, 5000);
    EXPECT_TRUE(poll_until([&] { return region_has_text(screenshot("timer-after"), regions::solves_list); }, 10s))
        << "the solves list shows no solve";

    EXPECT_EQ(close_program(), std::optional(0));
    start_program();
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));
    EXPECT_EQ(stored_solves(database()).size(), 1u);
    EXPECT_EQ(file_text(app_folder() / "settings.json"),
              file_text(std::filesystem::path(TARVOLEN_E2E_FIXTURES) / "first_start_settings.json"));
    program().signal(SIGKILL);
    EXPECT_EQ(program().wait_for_exit(5s), std::optional(128 + SIGKILL));
    EXPECT_EQ(stored_solves(database()).size(), 1u);
}

// Processes that keep `count` cores busy while they live, a minute at most.
class BusyCores {
  public:
    explicit BusyCores(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                alarm(60);
                for (;;) asm volatile("" ::: "memory");
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    ~BusyCores() {
        for (const pid_t pid : children_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

  private:
    std::vector<pid_t> children_;
};

// The key events that press and release the key: without a release of a key that is up (xdotool
// sends one before each press, and on a busy machine not in the same millisecond), and without the
// pairs that the X server's auto-repeat makes while the key is held (a release and a press at one
// time).
std::vector<KeyStamp> without_spurious_releases(const std::vector<KeyStamp>& keys) {
    std::vector<KeyStamp> kept;
    std::set<unsigned> down;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyStamp& key = keys[i];
        if (key.pressed) {
            if (down.insert(key.keycode).second) kept.push_back(key);
            continue;
        }
        const bool repeat = down.contains(key.keycode) && i + 1 < keys.size() && keys[i + 1].pressed &&
                            keys[i + 1].keycode == key.keycode && keys[i + 1].time_ms == key.time_ms;
        if (repeat) {
            ++i;
            continue;
        }
        if (down.erase(key.keycode) == 1) kept.push_back(key);
    }
    return kept;
}

TEST_F(EndToEnd, EachKeyboardTimeIsTheIntervalBetweenItsKeyEventsOnABusyMachine) {
    start_program();
    click(points::timer_tab);
    ASSERT_TRUE(shows_reference("page-timer", masks::timer_page));
    x().watch_keys(window());
    const std::vector<std::chrono::milliseconds> intervals = {300ms, 2500ms, 750ms, 1234ms, 480ms,
                                                              1900ms, 999ms, 620ms, 1500ms, 333ms};
    {
        BusyCores busy(2);
        for (const std::chrono::milliseconds interval : intervals) {
            key_down("space");
            std::this_thread::sleep_for(400ms);  // the hold that arms the timer
            key_up("space");                     // the start
            std::this_thread::sleep_for(interval);
            key_down("space");  // the stop
            std::this_thread::sleep_for(50ms);
            key_up("space");
            std::this_thread::sleep_for(250ms);
        }
    }
    std::vector<StoredSolve> solves;
    ASSERT_TRUE(poll_until([&] { return (solves = stored_solves(database())).size() == intervals.size(); }, 10s))
        << solves.size() << " solves stored";
    // Per solve: the press that holds, the release that starts, the press that stops, its release.
    const std::vector<KeyStamp> keys = without_spurious_releases(x().watched_keys());
    ASSERT_EQ(keys.size(), 4 * intervals.size());
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const KeyStamp& start = keys[4 * i + 1];
        const KeyStamp& stop = keys[4 * i + 2];
        ASSERT_TRUE(!start.pressed && stop.pressed) << "solve " << i;
        const std::int64_t sent = static_cast<std::int32_t>(stop.time_ms - start.time_ms);
        EXPECT_NEAR(solves[i].time_ms, sent, 5) << "solve " << i << ", meant to last " << intervals[i].count() << " ms";
    }
}

TEST_F(EndToEnd, WithTheFocusOnPlusSpaceTimesAndEnterStillAddsASession) {
    start_program();
    click(points::timer_tab);
    ASSERT_TRUE(shows_reference("page-timer", masks::timer_page));
    // The Enter at the end shows where the focus is.
    keys(std::vector<std::string>(12, "Tab"));  // the rail's six tabs, the header's three buttons, the scramble's, the session chooser
    key_down("space");
    std::this_thread::sleep_for(400ms);
    key_up("space");
    std::this_thread::sleep_for(500ms);
    keys({"space"});
    std::vector<StoredSolve> solves;
    ASSERT_TRUE(poll_until([&] { return (solves = stored_solves(database())).size() == 1; }, 10s));
    EXPECT_EQ(solves[0].source, "keyboard");
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));

    keys({"Return"});
    EXPECT_TRUE(poll_until([&] { return stored_sessions(database()).size() == 2; }, 10s))
        << "Enter on the focused button adds a session";
}

TEST_F(EndToEnd, ImportsACsTimerExportChosenInTheFileDialog) {
    start_program();
    click(points::statistics_tab);
    ASSERT_TRUE(shows_reference("page-statistics"));
    answer_file_dialog(std::filesystem::path(TARVOLEN_E2E_FIXTURES) / "two_sessions.json");
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 1; }, 10s));
    EXPECT_TRUE(shows_reference("import-asked"));
    keys({"Return"});  // "Import" has the focus
    ASSERT_TRUE(poll_until([&] { return stored_solves(database()).size() == 12; }, 10s));
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1", "Home", "One-handed"));
    // The pointer rests on the import button, whose tooltip comes below it once the dialogs
    // are gone: on a busy machine it may come before the page is drawn.
    const ScreenRect button_and_tooltip{700, 80, 1000, 152};
    EXPECT_TRUE(shows_reference("import-done", std::span(&button_and_tooltip, 1)));
}

TEST_F(EndToEnd, AFileThatIsNoExportShowsWhyAndCancellingChangesNothing) {
    // A fixed path, so that the status line reads the same on every machine.
    const std::filesystem::path file = "/tmp/tarvolen-e2e-not-an-export.txt";
    std::filesystem::copy_file(std::filesystem::path(TARVOLEN_E2E_FIXTURES) / "not_an_export.txt", file,
                               std::filesystem::copy_options::overwrite_existing);
    start_program();
    click(points::statistics_tab);
    ASSERT_TRUE(shows_reference("page-statistics"));
    const vorla::ReadbackImage before = settled_screenshot("statistics-before");

    click(points::import_cstimer);  // the fake zenity cancels
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 1; }, 10s));
    // The same page, but for the pointer resting on the import button.
    const ScreenRect import_button{760, 80, 960, 116};
    EXPECT_TRUE(matches_image(settled_screenshot("after-cancel"), before, "after-cancel", run_folder(),
                              std::span(&import_button, 1)));

    answer_file_dialog(file);
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 2; }, 10s));
    EXPECT_TRUE(shows_reference("not-an-export"));
    EXPECT_THAT(stored_sessions(database()), ElementsAre("Session 1"));
    EXPECT_TRUE(stored_solves(database()).empty());
    std::filesystem::remove(file);
}

TEST_F(EndToEnd, TypedTurnsOnPlayAreListed) {
    start_program();
    type_text("rU");
    EXPECT_TRUE(shows_reference("play-last-turns", {}, regions::last_turns));
}

}  // namespace
}  // namespace tarvolen::e2e
