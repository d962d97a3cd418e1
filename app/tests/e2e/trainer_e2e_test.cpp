// The Trainer page as a user drills on it: the keyboard timer, and a PLL case set up and
// solved on the keyboard cube by typing the moves the page shows (read as a screen reader
// reads them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "app/tests/e2e/accessible_tree.hpp"
#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/stored_data.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(EndToEnd, ClickingTheShownTrainerTabKeepsARunningKeyboardDrill) {
    start_program();
    click(points::trainer_tab);
    ASSERT_TRUE(shows_reference("page-trainer", masks::trainer_page));
    key_down("space");
    std::this_thread::sleep_for(400ms);  // the hold that arms the timer
    key_up("space");
    click(points::trainer_tab);
    keys({"a"});  // stops the timing: the attempt is stored
    std::vector<StoredDrill> drills;
    EXPECT_TRUE(poll_until([&] { return (drills = stored_drills(database())).size() == 1; }, 10s))
        << "the timed attempt was dropped";
    if (!drills.empty()) {
        EXPECT_FALSE(drills[0].skipped);
    }
}

// A move as the page writes it: a face letter, then nothing, "2" or "'".
bool is_move(std::string_view text) {
    if (text.empty() || text.size() > 2 ||
        std::string_view("URFDLB").find(text[0]) == std::string_view::npos)
        return false;
    return text.size() == 1 || text[1] == '2' || text[1] == '\'';
}

// The face letters to type for the moves shown: "rr" for R2, "R" for R'.
std::string typed(const std::vector<std::string>& moves) {
    std::string out;
    for (const std::string& move : moves) {
        const char lower = static_cast<char>(move[0] - 'A' + 'a');
        if (move.size() == 1)
            out += lower;
        else if (move[1] == '2')
            out += {lower, lower};
        else
            out += move[0];
    }
    return out;
}

std::vector<std::string> undone(const std::vector<std::string>& moves) {
    std::vector<std::string> out;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (move->size() == 1)
            out.push_back(*move + "'");
        else if ((*move)[1] == '2')
            out.push_back(*move);
        else
            out.push_back(move->substr(0, 1));
    }
    return out;
}

TEST_F(EndToEnd, AKeyboardCubePllCaseSetUpAsShownIsSolved) {
    std::filesystem::create_directories(app_folder());
    std::ofstream(app_folder() / "settings.json")
        << R"({"trainer": {"set": "pll", "keyboard_cube": true}})";
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with_accessibility_bus.sh";
    set_program_environment("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(enable_accessibility(run_folder() / "atspi-enable"));
    start_program();
    click(points::trainer_tab);

    const std::string guiding = "Hold Yellow on top and Green in front, and set the case up.";
    std::vector<AccessibleNode> tree;
    ASSERT_TRUE(poll_until(
        [&] { return has_node(tree = accessible_tree(run_folder() / "atspi"), "label", guiding); },
        30s))
        << "the Trainer page never asked to set a case up";
    std::vector<std::string> shown;
    for (const AccessibleNode& node : tree)
        if (node.role == "label" && is_move(node.name)) shown.push_back(node.name);
    ASSERT_FALSE(shown.empty());

    type_text(typed(shown));
    const std::string planning = "Solve the case: the first turn starts the clock. Esc skips.";
    EXPECT_TRUE(poll_until(
        [&] {
            tree = accessible_tree(run_folder() / "atspi");
            return has_node(tree, "label", planning) || has_node(tree, "label", "Undo:");
        },
        30s));
    ASSERT_TRUE(has_node(tree, "label", planning)) << "the moves as shown did not set the case up";

    type_text(typed(undone(shown)));
    std::vector<StoredDrill> drills;
    ASSERT_TRUE(poll_until([&] { return (drills = stored_drills(database())).size() == 1; }, 30s))
        << "undoing the setup did not solve the case";
    EXPECT_FALSE(drills[0].skipped);
    // The cube view shows the keyboard cube as it is: solved, yellow on top and green in front.
    // The next case's setup takes one line or two above it, so the view's place and size vary.
    const std::optional<vorla::ReadbackImage> solved = read_reference("trainer-keyboard-solved");
    ASSERT_TRUE(solved);
    vorla::ReadbackImage shot;
    const bool solved_shown = poll_until(
        [&] { return figure_matches(shot = screenshot("trainer-keyboard-solved"), *solved, regions::trainer_cube); },
        20s);
    EXPECT_TRUE(solved_shown) << "the cube view does not show the solved keyboard cube; see trainer-keyboard-solved.png";
}

}  // namespace
}  // namespace tarvolen::e2e
