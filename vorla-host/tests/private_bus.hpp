#pragma once
// A private D-Bus daemon for tests: started with the configuration a test gives it, its
// address read from its first line of output, and ended again. The host's portal mock and
// the app's BlueZ mock each put their services on one, so that no test reaches the
// machine's own buses.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace test_support {

// Starts dbus-daemon with `config` ("--session", or "--config-file=<path>") and sets `pid` and
// the bus's `address`. Its error output, where it notes its rlimits, goes to /dev/null.
inline void start_private_bus(const std::string& config, pid_t& pid, std::string& address) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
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
    ASSERT_EQ(spawned, 0) << "dbus-daemon cannot be started (is dbus installed?)";
    FILE* reader = ::fdopen(out[0], "r");
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, reader), nullptr);
    std::fclose(reader);
    address = line;
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
        address.pop_back();
}

// Ends a process the test started, if it runs, and waits for it.
inline void end_process(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
}

}  // namespace test_support
