/*
 * Starts a program in its own process group with posix_spawn, then tracks it by two values: the
 * pid, which stays -1 if the start failed, and the exit status, which is set once wait_for_exit
 * has reaped it. Signals sent by the caller go to the program alone, while the destructor kills
 * the whole group. run_command is separate: it searches PATH, passes on this process's environment
 * and blocks until the end.
 */
#include "app/tests/e2e/program_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "app/tests/e2e/poll.hpp"

extern char** environ;

namespace tarvolen::e2e {

namespace {

// The result borrows the characters of `texts`, which must outlive it unchanged; the closing null
// is what posix_spawn needs to find the end.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// For example, an end by SIGKILL, number 9, gives 137.
int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ProgramRun::ProgramRun(const ProgramStart& start) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = start.output.string() + ".stdout";
    const std::string err = start.output.string() + ".stderr";
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its group id, which is why -pid_ names the group
    // elsewhere.
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = pointers(start.arguments);
    std::vector<char*> envp = pointers(start.environment);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
}

ProgramRun::~ProgramRun() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    if (!status_) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    // What the program started may outlive it by a moment; the group is gone once they end.
    poll_until([&] { return !group_alive(); }, std::chrono::seconds(5));
}

std::optional<int> ProgramRun::wait_for_exit(std::chrono::milliseconds limit) {
    if (status_ || pid_ <= 0) return status_;
    poll_until(
        [&] {
            int status = 0;
            // WNOHANG answers 0 while the program still runs, so the poll goes on.
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            status_ = exit_status(status);
            return true;
        },
        limit);
    return status_;
}

void ProgramRun::signal(int number) {
    if (pid_ > 0 && !status_) ::kill(pid_, number);
}

bool ProgramRun::group_alive() const {
    if (pid_ <= 0) return false;
    if (::kill(-pid_, 0) == 0) {
        // A leader ended but not reaped still counts; reap what is ours without waiting.
        int status = 0;
        waitpid(-pid_, &status, WNOHANG);
        return ::kill(-pid_, 0) == 0;
    }
    // ESRCH means that no process is left in the group; another error, such as a lack of
    // permission, still means that one exists.
    return errno != ESRCH;
}

int run_command(const std::vector<std::string>& arguments) {
    std::vector<char*> argv = pointers(arguments);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return exit_status(status);
}

}  // namespace tarvolen::e2e
