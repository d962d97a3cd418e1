/*
 * Runs a Python helper as a separate process and turns the text it prints into nodes. Both entry
 * points go through run_helper, which waits for the helper to end and hands back its standard
 * output, or nothing if it failed. A dump has one node to a line with six fields separated by
 * tabs, and the lookups search the resulting list from front to back.
 */
#include "app/tests/e2e/accessible_tree.hpp"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/tests/e2e/program_run.hpp"

// POSIX leaves this declaration to the program. It must stand outside the namespace to name the C
// library's variable.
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
    // A helper that cannot start, runs longer than 90 seconds or ends with another status gives
    // none, so partial output is not parsed.
    if (!helper.started() || helper.wait_for_exit(90s) != std::optional(0)) return std::nullopt;
    std::ifstream in(output.string() + ".stdout");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "x y width height", or none for "-".
std::optional<Extents> extents_of(const std::string& text) {
    Extents e;
    std::istringstream in(text);
    if (!(in >> e.x >> e.y >> e.width >> e.height)) return std::nullopt;
    return e;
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
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            // Empty fields are kept, so a node without a name still has six. For the last field
            // npos as the length takes the rest of the line.
            fields.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        // A name that contains a tab makes seven fields, and its line is skipped.
        if (fields.size() != 6) continue;
        tree.push_back({std::stoi(fields[0]), fields[1], fields[2], fields[3] == "focused",
                        extents_of(fields[4]), extents_of(fields[5])});
    }
    return tree;
}

bool has_node(const std::vector<AccessibleNode>& tree, std::string_view role,
              std::string_view name) {
    return find_node(tree, role, name).has_value();
}

std::optional<AccessibleNode> find_node(const std::vector<AccessibleNode>& tree, std::string_view role,
                                        std::string_view name) {
    for (const AccessibleNode& node : tree)
        if (node.role == role && node.name == name) return node;
    return std::nullopt;
}

}  // namespace tarvolen::e2e
