/*
 * Makes minisign keys and signatures by running the real program as a child process, with files in
 * a temporary folder as the only exchange. The constructor of a key pair generates both keys, and
 * sign() then writes the message, runs the program on it and reads the signature back. A run that
 * fails throws, so the tests never go on with a missing result.
 */
#include "app/tests/update/minisign_tool.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tarvolen::testing {

namespace {

// Runs minisign with `arguments`, its input and output on /dev/null, and waits for it.
void run_minisign(std::vector<std::string> arguments) {
    // The program's path becomes argv[0], which leaves the mode, -G or -S, at index 1 for the
    // error text. It must come before the pointers below are taken, as inserting moves the
    // strings.
    arguments.insert(arguments.begin(), TARVOLEN_MINISIGN);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid runs only if the spawn succeeded, since otherwise there is no child; death by a
    // signal counts as failure too.
    if (error != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("minisign " + arguments[1] + " failed");
    }
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvolen-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

MinisignKeyPair::MinisignKeyPair() {
    const auto dir = folder_.path();
    // -W makes a secret key without a password, so sign() needs no prompt.
    run_minisign({"-G", "-W", "-f", "-p", (dir / "key.pub").string(), "-s", (dir / "key.sec").string()});
    public_key_ = read_file(dir / "key.pub");
}

std::string MinisignKeyPair::sign(std::string_view bytes, bool legacy,
                                  const std::string& trusted_comment) const {
    const auto dir = folder_.path();
    // The file names are fixed, so each call overwrites the last one's files and two calls on one
    // pair must not overlap.
    write_file(dir / "file", bytes);
    std::vector<std::string> arguments = {"-S", "-s", (dir / "key.sec").string(), "-m",
                                          (dir / "file").string(), "-x", (dir / "file.minisig").string(),
                                          "-t", trusted_comment};
    if (legacy) arguments.push_back("-l");
    run_minisign(std::move(arguments));
    return read_file(dir / "file.minisig");
}

}  // namespace tarvolen::testing
