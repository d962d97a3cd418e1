// What a screen reader finds: every control it can land on has a name to read, extents on
// the screen lie where the widgets are, and a focused switch takes Enter.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/e2e/accessible_tree.hpp"
#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/stored_data.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;

struct Tab {
    ScreenPoint point;
    const char* title;
};

constexpr std::array<Tab, 6> tabs = {{{points::play_tab, "Free play"},
                                      {points::timer_tab, "Timer"},
                                      {points::trainer_tab, "Trainer"},
                                      {points::statistics_tab, "Statistics"},
                                      {points::analysis_tab, "Analysis"},
                                      {points::settings_tab, "Settings"}}};

// The header's title: the first title label after the rail, whose last tab is "Settings".
std::string shown_title(const std::vector<AccessibleNode>& tree) {
    std::optional<int> tab_depth;  // of the rail's last tab, until the rail has ended
    bool past_rail = false;
    for (const AccessibleNode& node : tree) {
        if (!tab_depth && node.role == "push button" && node.name == "Settings") {
            tab_depth = node.depth;
            continue;
        }
        if (tab_depth && node.depth <= *tab_depth) past_rail = true;
        if (!past_rail || node.role != "label") continue;
        for (const Tab& tab : tabs)
            if (node.name == tab.title) return node.name;
    }
    return "";
}

TEST_F(EndToEnd, EveryPageNamesItsButtonsSwitchesSelectsAndSliders) {
    start_program_for_reader();

    const std::set<std::string> controls = {"push button", "toggle button", "combo box",  "slider",
                                            "check box",   "radio button",  "spin button"};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.title);
        click(tab.point);
        std::vector<AccessibleNode> tree;
        ASSERT_TRUE(poll_until(
            [&] {
                return shown_title(tree = read_tree()) == tab.title;
            },
            30s));
        std::size_t named = 0;
        std::string last_text;
        for (const AccessibleNode& node : tree) {
            if (!controls.contains(node.role)) {
                if (node.role == "label" && !node.name.empty()) last_text = node.name;
                continue;
            }
            if (node.name.empty())
                ADD_FAILURE() << "a " << node.role << " without a name, after \"" << last_text
                              << "\"";
            else
                ++named;
        }
        EXPECT_GT(named, 6u);  // at least the rail's tabs
    }
}

// A magnifier or a reader's mouse review goes where a widget's extents say: on the screen,
// with the window away from the screen's corner.
TEST_F(EndToEnd, ExtentsOnTheScreenAreWhereTheWidgetsAre) {
    start_program_for_reader();
    move_window(140, 70);
    const std::optional<WindowGeometry> placed = x().geometry(window());
    ASSERT_TRUE(placed);
    ASSERT_EQ(std::pair(placed->x, placed->y), std::pair(140, 70));
    std::vector<AccessibleNode> nodes;
    std::optional<AccessibleNode> frame;
    ASSERT_TRUE(poll_until(
        [&] {
            frame = find_node(nodes = read_tree(), "frame", "tarvolen");
            return frame && frame->on_screen && frame->on_screen->x == 140;
        },
        30s))
        << "the frame never reported the window's place";
    const Extents whole{140, 70, static_cast<int>(placed->width), static_cast<int>(placed->height)};
    EXPECT_EQ(frame->on_screen, whole);
    EXPECT_EQ(frame->in_window, (Extents{0, 0, whole.width, whole.height}));

    const std::optional<AccessibleNode> tab = find_node(nodes, "push button", "Statistics");
    ASSERT_TRUE(tab && tab->on_screen && tab->in_window);
    EXPECT_EQ(tab->on_screen, (Extents{tab->in_window->x + 140, tab->in_window->y + 70, tab->in_window->width,
                                       tab->in_window->height}));
    click_on_screen({tab->on_screen->x + tab->on_screen->width / 2, tab->on_screen->y + tab->on_screen->height / 2});
    EXPECT_TRUE(poll_until([&] { return shown_title(read_tree()) == "Statistics"; }, 30s))
        << "a click in the middle of the tab's screen extents missed it";
}

// Enter works the switch that has the focus while the keyboard timer waits for Space.
TEST_F(EndToEnd, EnterOnTheFocusedInspectionSwitchTurnsInspectionOn) {
    start_program_for_reader();
    click(points::timer_tab);
    constexpr std::string_view inspection = "WCA inspection (15 s)";
    bool focused = false;
    for (int tabs = 0; tabs < 30 && !focused; ++tabs) {
        keys({"Tab"});
        for (const AccessibleNode& node : read_tree()) focused = focused || (node.focused && node.name == inspection);
    }
    ASSERT_TRUE(focused) << "Tab never reached the inspection switch";
    EXPECT_EQ(stored_inspection(database()), std::vector<bool>{false});
    keys({"Return"});
    EXPECT_TRUE(poll_until([&] { return stored_inspection(database()) == std::vector<bool>{true}; }, 10s))
        << "Enter left the session's inspection off";
}

}  // namespace
}  // namespace tarvolen::e2e
