// Every page at the smallest window it is laid out for, at the usual one, at a large one,
// and in a window below the smallest, where the frame scrolls: with a big session, a large
// import, a long solve, long texts and two notices, against references checked by eye.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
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
constexpr int large_import = 7626;
// The newest solve of the big session, timed on a smart cube: thirty moves of a CFOP solve
// (a cross, four pairs, a Sune), so that the detail card has a long scramble and solution.
constexpr const char* smart_solution =
    "D R' F2 L B' D2 F U R U' R' U' L' U L U R' U' R U' L U L' R U R' U R U2 R'";
constexpr const char* smart_scramble =
    "R U2 R' U' R U' R' L U' L' U R' U R U' L' U' L U R U R' U' F' D2 B L' F2 R D'";

// The smart cube's record of the solution: a quarter turn each, a half turn as two, about
// two seconds apart over its 1:02.37.
std::string timed_turns(std::string_view moves) {
    std::string out;
    int ms = 0;
    for (std::size_t at = 0; at < moves.size();) {
        std::size_t end = moves.find(' ', at);
        if (end == std::string_view::npos) end = moves.size();
        const std::string_view move = moves.substr(at, end - at);
        const std::string quarter(move.back() == '2' ? move.substr(0, 1) : move);
        for (int turn = 0; turn < (move.back() == '2' ? 2 : 1); ++turn, ms += 1900)
            out += (out.empty() ? "" : " ") + quarter + "@" + std::to_string(ms);
        at = end + 1;
    }
    return out;
}

// "Home": `big_session` solves a minute apart, the older ones imported, with times that
// repeat every few solves so that the charts and averages look the same on every run. Four
// solves before the newest take the longest time shown, 59:59.99 (one of them with +2), so
// that the newest averages and the rows of the lists and table show it too.
std::vector<NewSolve> home_session() {
    std::vector<NewSolve> solves;
    for (int i = 0; i < big_session - 1; ++i) {
        const bool longest = i >= big_session - 5;
        const bool plus_two = i == big_session - 3;
        solves.push_back({.ended_at = (1700000000 + 60LL * i) * 1000,
                          .scramble = "R U R' U' F2 D L2 B'",
                          .time_ms = longest ? 3599990 - (plus_two ? 2000 : 0) : 9000 + (i * 7919) % 9000,
                          .penalty = plus_two ? 2000 : 0,
                          .moves = "",
                          .source = "import",
                          .device = std::nullopt});
    }
    solves.push_back({.ended_at = (1700000000 + 60LL * (big_session - 1)) * 1000,
                      .scramble = smart_scramble,
                      .time_ms = 62370,
                      .penalty = 0,
                      .moves = timed_turns(smart_solution),
                      .source = "smartcube",
                      .device = "GAN12 ui"});
    return solves;
}

// A csTimer export of one session, "Club", of `count` solves a minute apart, later than Home's.
void write_export(const std::filesystem::path& file, int count) {
    std::ofstream out(file);
    out << "{\"session1\": [";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "[[0," << 8000 + (i * 4391) % 11000 << "],\"F R U' R' U' R U R' F'\",\"\","
            << 1710000000 + 60 * i << "]";
    out << "], \"properties\": {\"sessionData\": "
           "\"{\\\"1\\\":{\\\"name\\\":\\\"Club\\\",\\\"opt\\\":{},\\\"rank\\\":1}}\", \"useMilli\": 1}}";
}

struct WindowSize {
    int width;
    int height;
    ScreenPoint done;  // of the case selection, whose buttons wrap in a narrow window
};

// On the Statistics page of the 1000 x 760 window, the tiles of Home taking two lines.
constexpr ScreenPoint session_chooser{315, 97};
constexpr ScreenPoint home_choice{315, 132};
constexpr ScreenPoint newest_row{560, 446};
constexpr ScreenPoint analyze_button{917, 605};  // in the detail card
constexpr ScreenPoint times_tab{146, 97};
constexpr ScreenPoint cfop_tab{212, 97};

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
    // The first start makes the database; Home is written into it while the program is closed.
    start_program();
    ASSERT_EQ(close_program(), std::optional(0));
    ASSERT_TRUE(fill_only_session(database(), "Home", home_session()));
    const std::filesystem::path large = run_folder() / "club.json";
    write_export(large, large_import);
    // A fixed path, so that the notice reads the same on every machine.
    const std::filesystem::path not_an_export = "/tmp/tarvolen-e2e-layout-not-an-export.txt";
    std::filesystem::copy_file(std::filesystem::path(TARVOLEN_E2E_FIXTURES) / "not_an_export.txt", not_an_export,
                               std::filesystem::copy_options::overwrite_existing);

    start_program();
    click(points::statistics_tab);
    settled_screenshot("home");
    answer_file_dialog(large);
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 1; }, 10s));
    // The export is read on a thread of its own: the key waits for the confirmation it opens.
    ASSERT_TRUE(shows_reference("large-import-asked", {}, ScreenRect{300, 310, 700, 450}));
    keys({"Return"});  // "Import" has the focus
    ASSERT_TRUE(poll_until([&] { return stored_solves(database()).size() == big_session + large_import; }, 60s));
    settled_screenshot("imported");
    // Two notices: the import's error above the earlier success.
    answer_file_dialog(not_an_export);
    click(points::import_cstimer);
    ASSERT_TRUE(poll_until([&] { return file_dialogs_shown() == 2; }, 10s));

    // A click, then what it changes settled, so that a reference made next shows its outcome.
    const auto go = [&](ScreenPoint point) {
        click(point);
        settled_screenshot("settled");
    };
    // Back to Home, whose newest solve's detail card shows, and whose replay the Analysis
    // page keeps.
    go(session_chooser);
    go(home_choice);
    go(newest_row);
    go(analyze_button);

    for (const WindowSize size : {WindowSize{800, 600, {346, 151}}, WindowSize{1000, 760, {159, 151}},
                                  WindowSize{1280, 900, {848, 113}}}) {
        resize_window(size.width, size.height);
        const std::string at = "-" + size_name(size);
        go(points::timer_tab);
        EXPECT_TRUE(shows_reference("layout-timer" + at, main_column(size, size.width < 900 ? 264 : 340)));
        go(points::statistics_tab);
        EXPECT_TRUE(shows_reference("layout-statistics" + at));
        if (size.width < 1280) {
            // The detail card below the table, with the solution: the column scrolls to it.
            const ScreenPoint below_table{size.width - 300, size.height - 32};
            wheel(below_table, 5, 10);
            settled_screenshot("settled");
            EXPECT_TRUE(shows_reference("layout-statistics-detail" + at));
            wheel(below_table, 4, 10);
            settled_screenshot("settled");
        }
        go(cfop_tab);
        EXPECT_TRUE(shows_reference("layout-statistics-cfop" + at));
        go(times_tab);
        go(points::trainer_tab);
        EXPECT_TRUE(shows_reference("layout-trainer" + at, main_column(size, 340)));
        if (size.height == 600) {
            // The side panel's end: the smallest window is too low for it.
            wheel(points::settings_panel(size.width), 5, 10);
            settled_screenshot("settled");
            EXPECT_TRUE(shows_reference("layout-trainer-scrolled" + at, main_column(size, 340)));
            wheel(points::settings_panel(size.width), 4, 10);
            settled_screenshot("settled");
        }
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

    // The newest solve's card below the clock, which the page column scrolls into view in the
    // smallest window. Above it the random scramble, which takes two or three lines, and the
    // cube are left out, and so is the column's scroll bar, whose length follows them.
    resize_window(800, 600);
    go(points::timer_tab);
    go({600, 522});  // the solves list's first row
    wheel({200, 200}, 5, 30);  // over the clock, away from the card's tooltips
    settled_screenshot("settled");
    const std::vector<ScreenRect> above_card = {{112, 84, 492, 368}, {476, 84, 492, 600}};
    EXPECT_TRUE(shows_reference("layout-timer-card-800x600", above_card));

    // The Trainer's case statistics in the smallest window: the case's chart goes below its
    // picture and algorithm, and the card scrolls to it.
    resize_window(800, 600);
    go(points::trainer_tab);
    go({750, 311});  // "Case statistics"
    wheel({118, 450}, 5, 30);  // on the card's edge: over its chart the wheel zooms
    settled_screenshot("settled");
    EXPECT_TRUE(shows_reference("layout-case-view-800x600"));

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
