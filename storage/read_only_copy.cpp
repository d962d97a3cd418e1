#include "storage/read_only_copy.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace tarvolen {
namespace {

namespace fs = std::filesystem;

constexpr const char* copy_name = "tarvolen.db";
constexpr std::string_view folder_prefix = "tarvolen-read-only-";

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

// An absolute path from the environment, else empty.
fs::path from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// The cache folder: $XDG_CACHE_HOME, else ~/.cache.
fs::path cache_folder() {
    if (fs::path cache = from_environment("XDG_CACHE_HOME"); !cache.empty()) return cache;
    if (const fs::path home = from_environment("HOME"); !home.empty()) return home / ".cache";
    return {};
}

// The user's private places, in the order they are tried; a place that cannot even be named
// adds its reason to `failures`.
std::vector<fs::path> private_places(std::vector<std::string>& failures) {
    std::vector<fs::path> places;
    std::error_code error;
    if (fs::path temporary = fs::temp_directory_path(error); !error)
        places.push_back(std::move(temporary));
    else
        failures.push_back("the temporary folder: " + error.message());
    for (fs::path place : {from_environment("XDG_RUNTIME_DIR"), cache_folder()})
        if (!place.empty() && std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(std::move(place));
    return places;
}

// The process id in the name of a copy's folder; none for another name, or one of the
// earlier builds that named no process.
std::optional<pid_t> owner_of(std::string_view name) {
    if (!name.starts_with(folder_prefix)) return std::nullopt;
    name.remove_prefix(folder_prefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc{} || end == name.data() || end == name.data() + name.size() || *end != '-' || pid <= 0)
        return std::nullopt;
    return pid;
}

// Removes the copies' folders in `place` that are this user's and whose process has ended:
// its id names no process, and nobody holds the folder's lock (the id may be of another
// process namespace, where it names none here).
void remove_leftovers(const fs::path& place) {
    std::vector<fs::path> ended;
    std::error_code error;
    for (fs::directory_iterator it(place, error), end; !error && it != end; it.increment(error)) {
        const auto pid = owner_of(it->path().filename().string());
        if (!pid || *pid == ::getpid()) continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;
        ended.push_back(it->path());
    }
    for (const fs::path& folder : ended) {
        const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0) continue;
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) fs::remove_all(folder, error);
        ::close(lock);
    }
}

}  // namespace

std::expected<ReadOnlyCopy, std::string> ReadOnlyCopy::make(const std::string& database, bool with_log) {
    std::vector<std::string> failures;
    const std::vector<fs::path> places = private_places(failures);
    for (const fs::path& place : places) remove_leftovers(place);
    for (const fs::path& place : places) {
        if (place == cache_folder()) {
            // It may not be there yet; it is the user's own to make.
            std::error_code ignored;
            if (fs::create_directories(place, ignored))
                fs::permissions(place, fs::perms::owner_all, fs::perm_options::replace, ignored);
        }
        std::string pattern = (place / fmt::format("{}{}-XXXXXX", folder_prefix, ::getpid())).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            failures.push_back(failure(place.string(), errno));
            continue;
        }
        const int lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock >= 0) (void)::flock(lock, LOCK_EX | LOCK_NB);
        ReadOnlyCopy copy{fs::path(pattern), lock};
        std::string which;
        int failed = copy_file(database, copy.path(), which);
        if (failed == 0 && with_log) failed = copy_file(database + "-wal", copy.path() + "-wal", which);
        if (failed == 0) return copy;
        // A file that cannot be read cannot be copied anywhere.
        if (!which.starts_with(pattern)) return std::unexpected(failure(which, failed));
        failures.push_back(failure(place.string(), failed));
    }
    std::string text;
    for (const std::string& failed : failures) text += (text.empty() ? "" : "; ") + failed;
    return std::unexpected(text.empty() ? std::string("this user has no private folder") : text);
}

ReadOnlyCopy::~ReadOnlyCopy() {
    if (folder_) {
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
    }
    if (lock_ >= 0) ::close(lock_);
}

std::string ReadOnlyCopy::path() const { return (*folder_ / copy_name).string(); }

}  // namespace tarvolen
