// The Trainer page as a user drills on it: the keyboard timer, a PLL case set up and solved
// on the keyboard cube by typing the moves the page shows (read as a screen reader reads
// them), and the cube view after the options change.

#include <gtest/gtest.h>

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

// The setup moves the drill run shows, in order.
std::vector<std::string> shown_moves(const std::vector<AccessibleNode>& tree) {
    std::vector<std::string> shown;
    for (const AccessibleNode& node : tree)
        if (node.role == "label" && is_move(node.name)) shown.push_back(node.name);
    return shown;
}

// What the page says while a PLL case is set up on the keyboard cube, and once it is.
constexpr std::string_view keyboard_pll = R"({"trainer": {"set": "pll", "keyboard_cube": true}})";
constexpr std::string_view guiding = "Hold Yellow on top and Green in front, and set the case up.";
constexpr std::string_view planning = "Solve the case: the first turn starts the clock. Esc skips.";

TEST_F(EndToEnd, AKeyboardCubePllCaseSetUpAsShownIsSolved) {
    open_trainer_for_reader(keyboard_pll);
    std::vector<AccessibleNode> tree;
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", guiding); }, 30s))
        << "the Trainer page never asked to set a case up";
    const std::vector<std::string> shown = shown_moves(tree);
    ASSERT_FALSE(shown.empty());

    type_text(typed(shown));
    EXPECT_TRUE(poll_until(
        [&] {
            tree = read_tree();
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

// The big clock: the tallest label that reads as a time; empty without one.
std::string clock_reading(const std::vector<AccessibleNode>& tree) {
    const auto is_time = [](std::string_view text) {
        const std::size_t dot = text.rfind('.');
        return dot != std::string_view::npos && dot + 3 == text.size() && dot > 0 &&
               text.find_first_not_of("0123456789:.") == std::string_view::npos;
    };
    std::string reading;
    int tallest = 0;
    for (const AccessibleNode& node : tree)
        if (node.role == "label" && is_time(node.name) && node.in_window && node.in_window->height > tallest) {
            tallest = node.in_window->height;
            reading = node.name;
        }
    return reading;
}

// Where a node's middle is in the window.
ScreenPoint middle_of(const AccessibleNode& node) {
    const Extents& box = node.in_window.value();
    return {box.x + box.width / 2, box.y + box.height / 2};
}

// A PLL case set up on the keyboard cube and planned for a while: then another set gives a
// new attempt, whose clock starts at 0.00 as the page's does.
TEST_F(EndToEnd, AnotherSetChosenWhilePlanningShowsTheNewAttemptsClock) {
    open_trainer_for_reader(keyboard_pll);
    std::vector<AccessibleNode> tree;
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", guiding); }, 30s));
    type_text(typed(shown_moves(tree)));
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", planning); }, 30s))
        << "the moves as shown did not set the case up";
    // A second or more, so that the clock has left the reading a new attempt starts at.
    std::string reading;
    ASSERT_TRUE(poll_until(
        [&] {
            reading = clock_reading(tree = read_tree());
            return !reading.empty() && !reading.starts_with("0.");
        },
        20s))
        << "the planning clock does not run: " << reading;

    const std::optional<AccessibleNode> oll = find_node(tree, "radio button", "OLL");
    ASSERT_TRUE(oll && oll->in_window);
    click(middle_of(*oll));
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", guiding); }, 20s))
        << "choosing OLL did not start a new attempt";
    EXPECT_TRUE(poll_until([&] { return (reading = clock_reading(read_tree())) == "0.00"; }, 5s))
        << "the new attempt's clock reads " << reading;
    screenshot("trainer-oll-after-planning");
}

// Tab to "PLL" with the Cross set chosen, Enter: the set changes, the focus stays on the
// segment, and the next Tab goes to the control after it, the cross colour.
TEST_F(EndToEnd, TabAfterEnterOnACaseSetGoesToTheNextControl) {
    open_trainer_for_reader(R"({"trainer": {"set": "cross"}})");
    const auto focused = [](const std::vector<AccessibleNode>& tree) {
        for (const AccessibleNode& node : tree)
            if (node.focused) return node.role + " " + node.name;
        return std::string("nothing");
    };
    std::vector<AccessibleNode> tree;
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", "4 of 8 Cross levels chosen"); }, 30s))
        << "the Trainer page did not open on the Cross set";
    bool on_pll = false;
    for (int tabs = 0; tabs < 40 && !on_pll; ++tabs) {
        keys({"Tab"});
        on_pll = poll_until([&] { return focused(tree = read_tree()) == "radio button PLL"; }, 300ms);
    }
    ASSERT_TRUE(on_pll) << "Tab never reached PLL";
    keys({"Return"});
    ASSERT_TRUE(poll_until([&] { return has_node(tree = read_tree(), "label", "21 of 21 PLL cases chosen"); }, 20s))
        << "Enter on PLL did not choose the set";
    EXPECT_EQ(focused(tree), "radio button PLL");
    keys({"Tab"});
    EXPECT_TRUE(poll_until([&] { return focused(tree = read_tree()) == "combo box White"; }, 10s))
        << "Tab after PLL went to " << focused(tree);
}

// On the Trainer page of the 1000 x 760 window.
constexpr ScreenPoint keyboard_cube_segment{821, 352};
constexpr ScreenPoint cross_colour_select{914, 226};
constexpr ScreenPoint yellow_option{876, 289};  // in the open select

// The cube view's picture of the fresh program's keyboard cube, which is solved, after each
// option change: the plain cube's case gives way to it, and another cross colour turns it
// into the new hold.
TEST_F(EndToEnd, TheTrainersCubeShowsTheKeyboardCubeInTheHoldOfEachOptionChange) {
    start_program();
    click(points::trainer_tab);
    // The page shown and settled first: on a busy machine a click sent before the page is
    // laid out can miss its control (seen: "Keyboard cube" not chosen).
    settled_screenshot("trainer");
    const auto shows_figure = [&](const std::string& name) {
        const std::optional<vorla::ReadbackImage> reference = read_reference(name);
        // Made afresh from what settles (with TARVOLEN_E2E_MAKE_REFERENCES=1), cropped to the cube.
        if (!reference)
            return bool(matches_reference(settled_screenshot(name), name, run_folder(), {}, regions::trainer_cube));
        vorla::ReadbackImage shot;
        return poll_until([&] { return figure_matches(shot = screenshot(name), *reference, regions::trainer_cube); },
                          20s);
    };
    click(keyboard_cube_segment);
    EXPECT_TRUE(shows_figure("trainer-keyboard-solved"))
        << "after Keyboard cube the view does not show the solved keyboard cube, yellow on top; see "
           "trainer-keyboard-solved.png";
    click(cross_colour_select);
    settled_screenshot("cross-colours");
    click(yellow_option);
    EXPECT_TRUE(shows_figure("trainer-keyboard-solved-white-up"))
        << "after the yellow cross the view does not show the solved cube white on top; see "
           "trainer-keyboard-solved-white-up.png";
}

}  // namespace
}  // namespace tarvolen::e2e
