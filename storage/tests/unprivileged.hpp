#pragma once
// Runs a test's step as a user whom file modes bind. Root writes any file whatever its mode,
// so as root the step runs in a child process that has become nobody (65534); otherwise it
// runs here. The step answers a text that sums up what it saw, which the test compares.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tarvolen::testing {

inline std::string as_unprivileged(const std::function<std::string()>& step) {
    if (::geteuid() != 0) return step();
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
        ::close(ends[0]);
        std::string seen = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) seen = step();
        for (std::size_t done = 0; done < seen.size();) {
            const ssize_t wrote = ::write(ends[1], seen.data() + done, seen.size() - done);
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string seen;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child ended by a signal: " + seen;
    return seen;
}

}  // namespace tarvolen::testing
