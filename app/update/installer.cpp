#include "app/update/installer.hpp"

#include <spawn.h>
#include <sys/types.h>

#include <system_error>

#include <fmt/format.h>

extern char** environ;

namespace tarvolen {

std::expected<void, std::string> run_installer(const std::filesystem::path& path) {
    std::string program = path.string();
    std::string silent = "/S";
    char* argv[] = {program.data(), silent.data(), nullptr};
    pid_t pid = 0;
    // glibc's posix_spawn reports a failed exec (a file that is no program) as its result.
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        return std::unexpected(fmt::format("{}: {}", program, std::system_category().message(error)));
    }
    return {};
}

}  // namespace tarvolen
