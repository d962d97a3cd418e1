#include "app/tests/e2e/accessible_tree.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/tests/e2e/program_run.hpp"

extern char** environ;

namespace tarvolen::e2e {

namespace {

using namespace std::chrono_literals;

// Runs the helper with the test's own environment (its bus) to its end.
std::optional<std::string> run_helper(const std::string& command,
                                      const std::filesystem::path& output) {
    // Each run starts its output afresh.
    std::filesystem::remove(output.string() + ".stdout");
    std::filesystem::remove(output.string() + ".stderr");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    ProgramRun helper(ProgramStart{
        .arguments = {"/usr/bin/python3", TARVOLEN_E2E_ATSPI_TREE, command},
        .environment = std::move(environment),
        .output = output,
    });
    if (!helper.started() || helper.wait_for_exit(90s) != std::optional(0)) return std::nullopt;
    std::ifstream in(output.string() + ".stdout");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool enable_accessibility(const std::filesystem::path& output) {
    return run_helper("enable", output).has_value();
}

std::vector<AccessibleNode> accessible_tree(const std::filesystem::path& output) {
    std::vector<AccessibleNode> tree;
    const std::optional<std::string> text = run_helper("dump", output);
    if (!text) return tree;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        tree.push_back({std::stoi(line.substr(0, first)),
                        line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return tree;
}

bool has_node(const std::vector<AccessibleNode>& tree, std::string_view role,
              std::string_view name) {
    for (const AccessibleNode& node : tree)
        if (node.role == role && node.name == name) return true;
    return false;
}

}  // namespace tarvolen::e2e
