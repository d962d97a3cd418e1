#pragma once
// What a screen reader finds of the program: its tree over AT-SPI, read by atspi_tree.py with
// pyatspi (the library screen readers use) on the test's own session bus, which
// with_accessibility_bus.sh gives each test that reads it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolen::e2e {

// A node's box as AT-SPI's GetExtents answers it.
struct Extents {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Extents&) const = default;
};

struct AccessibleNode {
    int depth = 0;
    std::string role;  // AT-SPI's role name: "push button", "label", ...
    std::string name;
    bool focused = false;
    std::optional<Extents> on_screen;  // DESKTOP_COORDS; none for the application
    std::optional<Extents> in_window;  // WINDOW_COORDS
};

// Switches accessibility on for the test's bus; done before the program starts. The
// helper's output goes to <output>.stdout and <output>.stderr.
bool enable_accessibility(const std::filesystem::path& output);
// The program's tree in document order; empty when it cannot be read.
std::vector<AccessibleNode> accessible_tree(const std::filesystem::path& output);

// Whether the tree holds a node of `role` named `name`.
bool has_node(const std::vector<AccessibleNode>& tree, std::string_view role,
              std::string_view name);
// The first node of `role` named `name`; none when there is none.
std::optional<AccessibleNode> find_node(const std::vector<AccessibleNode>& tree, std::string_view role,
                                        std::string_view name);

}  // namespace tarvolen::e2e
