/*
 * Downloads a release file, compares it with the release's size and SHA-256 digest, and stores it
 * under its own name in a folder. The checks run on the bytes in memory, so nothing is written to
 * disk until they pass. The file helpers return 0 or an errno value, which download_release turns
 * into text. The content is written to a temporary file and then renamed, so the final name is not
 * given to a half-written file.
 */
#include "app/update/download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "app/update/https_get.hpp"
#include "app/update/release.hpp"
#include "app/update/sha256.hpp"
#include "app/update/update_check.hpp"

namespace tarvolen {

namespace {

std::string system_failure(const std::filesystem::path& path, int error) {
    return fmt::format("{}: {}", path.string(), std::system_category().message(error));
}

// Compares hex digests ignoring ASCII case, so "AB12" equals "ab12". The sizes are compared first
// because std::equal reads as many characters from `computed` as `note` has.
bool same_digest(std::string_view note, std::string_view computed) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return note.size() == computed.size() &&
           std::equal(note.begin(), note.end(), computed.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// Creates `folder` and its missing parents, readable only by the user. 0 or the errno.
int make_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return 0;
    int error = errno;
    // Climbs only when a parent is missing: for /a/b/c with just /a present, b is made first and c
    // is then tried again. The climb ends at the root, which is its own parent, or at an empty
    // path.
    if (error == ENOENT && folder.has_relative_path() && folder.parent_path() != folder) {
        if (const int parent = make_folder(folder.parent_path()); parent != 0) return parent;
        if (::mkdir(folder.c_str(), 0700) == 0) return 0;
        error = errno;
    }
    // The folder may have existed before or been made by another process meanwhile. stat follows
    // links, so a link to a directory is accepted; the mode of an existing folder is not changed.
    if (error == EEXIST) {
        struct stat status {};
        if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return 0;
        return ENOTDIR;
    }
    return error;
}

// One write may take only part of the bytes: if 4 of 10 are taken, the next pass offers the other
// 6. A call interrupted by a signal is repeated.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Writes `bytes` as `name` in the folder open as `dir`. 0 or the errno.
int store_file(int dir, const std::string& name, std::string_view bytes) {
    // The counter separates threads of one process and the process id separates processes. A
    // leftover with the same name makes O_EXCL fail with EEXIST, and the loop tries the next
    // number, up to 100 times.
    static std::atomic<unsigned> serial{0};
    // A leading dot keeps the temporary name apart from every release file name.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = fmt::format(".{}.{}.{}.part", name, ::getpid(), serial++);
        // The mode lets the owner run the file, and the rename keeps it.
        fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = write_all(fd, bytes);
    // The data is flushed before the rename, so that a crash does not leave the final name on
    // missing content. Each later step keeps the first error, and close runs even after a failure.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // Both names are in the same folder, so the rename stays on one file system and replaces an
    // older file of that name in one step.
    if (error == 0 && ::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) error = errno;
    if (error != 0) ::unlinkat(dir, temporary.c_str(), 0);
    return error;
}

}  // namespace

DownloadResult download_release(const UpdateEndpoint& endpoint, const Release& release,
                                const std::filesystem::path& folder) {
    // The note was checked when it was read; the name becomes a path here, so again.
    if (auto named = check_release_file_name(release.file); !named) return std::unexpected(named.error());
    auto bytes = https_get(endpoint, release.file, release.size, TimeLimit::StallOnly);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    if (bytes->size() != release.size) {
        return std::unexpected(fmt::format("the download has {} bytes, not the {} of the release",
                                           bytes->size(), release.size));
    }
    if (!same_digest(release.sha256, sha256_hex(*bytes))) {
        return std::unexpected(std::string("the download is not the file the release signed"));
    }
    if (const int error = make_folder(folder); error != 0) {
        return std::unexpected(system_failure(folder, error));
    }
    const std::filesystem::path path = folder / release.file;
    // Opened once, so that creating, renaming and removing the file all act on this same folder
    // even if its path changes meanwhile.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::unexpected(system_failure(path, errno));
    const int error = store_file(dir, release.file, *bytes);
    ::close(dir);
    if (error != 0) return std::unexpected(system_failure(path, error));
    return path;
}

}  // namespace tarvolen
