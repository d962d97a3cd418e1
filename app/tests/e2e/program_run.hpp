#pragma once
// A program started as a user would start it, in a process group of its own so that it and
// whatever it starts can be ended together; its output goes to files beside the test's data.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvolen::e2e {

struct ProgramStart {
    std::vector<std::string> arguments;  // the program first
    std::vector<std::string> environment;  // NAME=value, the whole environment
    std::filesystem::path output;  // <output>.stdout and <output>.stderr
};

class ProgramRun {
public:
    explicit ProgramRun(const ProgramStart& start);
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Ends the whole group and reaps the program.
    ~ProgramRun();

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit status once the program ended within `limit`; a signal reads as 128 + its number.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    void signal(int number);
    // Whether any process of the group is still there.
    bool group_alive() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a helper command to its end and answers its exit status (-1 when it could not start).
int run_command(const std::vector<std::string>& arguments);

}  // namespace tarvolen::e2e
