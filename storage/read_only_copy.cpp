#include "storage/read_only_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace tarvolen {
namespace {

constexpr const char* copy_name = "tarvolen.db";

std::string failure(const std::string& path, int error) {
    return fmt::format("{}: {}", path, std::system_category().message(error));
}

// Copies `from` to the new file `to`; 0, or the errno with the file it concerns in `which`.
int copy_file(const std::string& from, const std::string& to, std::string& which) {
    which = from;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    which = to;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[1 << 16];
    while (error == 0) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            which = from;
            error = errno;
            break;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) error = errno;
            if (put > 0) done += put;
        }
    }
    ::close(in);
    if (::close(out) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::expected<ReadOnlyCopy, std::string> ReadOnlyCopy::make(const std::string& database, bool with_log) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return std::unexpected("no temporary folder: " + error.message());
    std::string pattern = (temporary / "tarvolen-read-only-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(failure(pattern, errno));
    ReadOnlyCopy copy{std::filesystem::path(pattern)};
    std::string which;
    if (const int failed = copy_file(database, copy.path(), which); failed != 0)
        return std::unexpected(failure(which, failed));
    if (with_log)
        if (const int failed = copy_file(database + "-wal", copy.path() + "-wal", which); failed != 0)
            return std::unexpected(failure(which, failed));
    return copy;
}

ReadOnlyCopy::~ReadOnlyCopy() {
    if (!folder_) return;
    std::error_code ignored;
    std::filesystem::remove_all(*folder_, ignored);
}

std::string ReadOnlyCopy::path() const { return (*folder_ / copy_name).string(); }

}  // namespace tarvolen
