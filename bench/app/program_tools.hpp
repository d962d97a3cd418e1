#pragma once
// Small tools of the benchmarks that drive the built program on an X display: the machine's
// load, xdotool, a folder removed with its contents when it goes, and the run folder and
// environment the program is started with, so that it never touches a real data folder.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

    Folder() = default;
    explicit Folder(std::filesystem::path made) : path(std::move(made)) {}
    Folder(Folder&& other) noexcept : path(std::exchange(other.path, {})) {}
    Folder& operator=(Folder&&) = delete;
    ~Folder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A new folder /tmp/tarvolen-<name>-XXXXXX for one run of the program, with its home, data
// and runtime folders (the last private, as a session's is) and a bin folder for stand-in
// commands; an empty path when it cannot be made.
inline Folder run_folder(std::string_view name) {
    std::string pattern = "/tmp/tarvolen-" + std::string(name) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    Folder run(pattern);
    for (const char* part : {"home", "data", "runtime", "bin"}) std::filesystem::create_directories(run.path / part);
    std::filesystem::permissions(run.path / "runtime", std::filesystem::perms::owner_all);
    return run;
}

// The program's whole environment for a run folder: its own home, data and runtime folders,
// commands from its bin folder before the system's, Mesa's software rasteriser, and this
// process's display (and its rasteriser thread count, when set).
inline std::vector<std::string> program_environment(const std::filesystem::path& run) {
    std::vector<std::string> environment = {
        "HOME=" + (run / "home").string(),
        "XDG_DATA_HOME=" + (run / "data").string(),
        "XDG_CONFIG_HOME=" + (run / "home").string(),
        "XDG_RUNTIME_DIR=" + (run / "runtime").string(),
        "PATH=" + (run / "bin").string() + ":/usr/bin:/bin",
        "LIBGL_ALWAYS_SOFTWARE=1",
    };
    for (const char* name : {"DISPLAY", "XAUTHORITY", "LP_NUM_THREADS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    return environment;
}

}  // namespace tarvolen::benchmarks
