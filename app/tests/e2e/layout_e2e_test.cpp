// Every page at the smallest window it is laid out for, at a large one, and in a window
// below the smallest, where the frame scrolls: with a big session, long texts and two
// notices, against references checked by eye.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/stored_data.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int big_session = 12345;
// Thirty moves, so that the detail card has a scramble of several lines.
constexpr const char* long_scramble =
    "R U R' U' F2 D L2 B' U2 R2 F' D2 L U' B2 R D' F L2 U R' B D2 F2 L' U2 B' R2 D F'";

// A csTimer export of one session, "Home", of `count` solves; the last one, 1:02.37, has the
// long scramble. Times repeat every few solves, so the charts and averages look the same on
// every run.
void write_export(const std::filesystem::path& file, int count) {
    std::ofstream out(file);
    out << "{\"session1\": [";
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const int time = last ? 62370 : 9000 + (i * 7919) % 9000;
        out << (i ? "," : "") << "[[0," << time << "],\"" << (last ? long_scramble : "R U R' U' F2 D L2 B'")
            << "\",\"\"," << 1700000000 + 60 * i << "]";
    }
    out << "], \"properties\": {\"sessionData\": "
           "\"{\\\"1\\\":{\\\"name\\\":\\\"Home\\\",\\\"opt\\\":{},\\\"rank\\\":1}}\", \"useMilli\": 1}}";
}

struct WindowSize {
    int width;
    int height;
    ScreenPoint done;  // of the case selection, whose buttons wrap in a narrow window
};

std::string size_name(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The page column of the Timer and Trainer pages, which show a random scramble or case and
// the cube turned to it, beside a side panel `side` wide.
std::vector<ScreenRect> main_column(WindowSize size, int side) {
    const auto right = static_cast<std::uint32_t>(size.width - 24 - 20 - side);
    return {{112, 84, right, static_cast<std::uint32_t>(size.height)}};
}

}  // namespace

TEST_F(EndToEnd, EveryPageIsLaidOutFromTheSmallestWindowUp) {
    const std::filesystem::path big = run_folder() / "big-session.json";
    write_export(big, big_session);
    // A fixed path, so that the notice reads the same on every machine.
    const std::filesystem::path not_an_export = "/tmp/tarvolen-e2e-layout-not-an-export.txt";
    std::filesystem::copy_file(std::filesystem::path(TARVOLEN_E2E_FIXTURES) / "not_an_export.txt", not_an_export,
                               std::filesystem::copy_options::overwrite_existing);
    start_program();
    click(points::statistics_tab);
    settled_screenshot("statistics-empty");
    answer_file_dialog(big);
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 1; }, 10s));
    keys({"Return"});  // "Import" has the focus
    ASSERT_TRUE(poll_until([&] { return stored_solves(database()).size() == big_session; }, 60s));
    settled_screenshot("imported");
    click(points::newest_solve_row);  // its detail card, with the long scramble
    EXPECT_TRUE(shows_reference("layout-statistics-1000x760"));
    // Two notices: the import's error above the earlier success.
    answer_file_dialog(not_an_export);
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 2; }, 10s));

    // A click, then what it changes settled, so that a reference made next shows its outcome.
    const auto go = [&](ScreenPoint point) {
        click(point);
        settled_screenshot("settled");
    };
    for (const WindowSize size : {WindowSize{800, 600, {346, 151}}, WindowSize{1280, 900, {848, 113}}}) {
        resize_window(size.width, size.height);
        const std::string at = "-" + size_name(size);
        go(points::timer_tab);
        EXPECT_TRUE(shows_reference("layout-timer" + at, main_column(size, size.width < 900 ? 264 : 340)));
        go(points::statistics_tab);
        EXPECT_TRUE(shows_reference("layout-statistics" + at));
        go(points::trainer_tab);
        EXPECT_TRUE(shows_reference("layout-trainer" + at, main_column(size, 340)));
        go(points::choose_cases(size.width));
        EXPECT_TRUE(shows_reference("layout-choose-cases" + at));
        go(size.done);
        go(points::analysis_tab);
        EXPECT_TRUE(shows_reference("layout-analysis" + at));
        go(points::play_tab);
        EXPECT_TRUE(shows_reference("layout-play" + at));
        go(points::settings_tab);
        wheel(points::settings_panel(size.width), 5, 40);
        settled_screenshot("settled");
        go(points::back_swatch(size.width, size.height));
        EXPECT_TRUE(shows_reference("layout-settings-picker" + at));
        keys({"Escape"});
        settled_screenshot("settled");
    }

    // Below the smallest layout the frame scrolls: its top left, then its bottom right.
    const WindowSize small{600, 400, {}};
    resize_window(small.width, small.height);
    go(points::timer_tab);
    const std::vector<ScreenRect> top_left = {{112, 84, 492, 400}};
    EXPECT_TRUE(shows_reference("layout-timer-600x400", top_left));
    wheel(points::page_title, 5, 20);
    wheel(points::page_title, 7, 20);
    settled_screenshot("settled");
    const std::vector<ScreenRect> bottom_right = {{0, 0, 292, 400}};
    EXPECT_TRUE(shows_reference("layout-timer-600x400-scrolled", bottom_right));
    std::filesystem::remove(not_an_export);
}

}  // namespace tarvolen::e2e
