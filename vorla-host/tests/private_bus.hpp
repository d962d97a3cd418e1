#pragma once
// A private D-Bus daemon for tests and benchmarks: started with the configuration the caller
// gives it, its address read from its first line of output, and ended again. The host's
// portal mock, the app's BlueZ mock and the AT-SPI benchmark each put their services on one,
// so that none reaches the machine's own buses.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <expected>
#include <string>

extern char** environ;

namespace test_support {

// Starts dbus-daemon with `config` ("--session", or "--config-file=<path>"), sets `pid` and
// answers the bus's address, or why there is none. Its error output, where it notes its
// rlimits, goes to /dev/null.
inline std::expected<std::string, std::string> start_private_bus(const std::string& config, pid_t& pid) {
    int out[2];
    if (::pipe(out) != 0) return std::unexpected("no pipe for dbus-daemon's address");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--print-address=1", nullptr};
    const int spawned =
        posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::unexpected("dbus-daemon cannot be started (is dbus installed?)");
    }
    FILE* reader = ::fdopen(out[0], "r");
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, reader) != nullptr;
    std::fclose(reader);
    if (!read) return std::unexpected("dbus-daemon printed no address");
    std::string address = line;
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
        address.pop_back();
    return address;
}

// Ends a process the caller started, if it runs, and waits for it.
inline void end_process(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
}

}  // namespace test_support
