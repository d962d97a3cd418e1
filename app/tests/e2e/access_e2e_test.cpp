// What a screen reader finds on each page: every control it can land on has a name to read.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "app/tests/e2e/accessible_tree.hpp"
#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"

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
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with_accessibility_bus.sh";
    set_program_environment("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(enable_accessibility(run_folder() / "atspi-enable"));
    start_program();

    const std::set<std::string> controls = {"push button", "toggle button", "combo box",  "slider",
                                            "check box",   "radio button",  "spin button"};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.title);
        click(tab.point);
        std::vector<AccessibleNode> tree;
        ASSERT_TRUE(poll_until(
            [&] {
                return shown_title(tree = accessible_tree(run_folder() / "atspi")) == tab.title;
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

}  // namespace
}  // namespace tarvolen::e2e
