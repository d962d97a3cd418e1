#pragma once
// Small tools of the benchmarks that drive the built program on an X display: the machine's
// load, xdotool, and a folder removed with its contents when it goes.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/tests/e2e/program_run.hpp"

namespace tarvolen::benchmarks {

// The one-minute load average.
inline double load_average() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

inline int xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return e2e::run_command(arguments);
}

struct Folder {
    std::filesystem::path path;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace tarvolen::benchmarks
