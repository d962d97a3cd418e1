/*
 * Writes new content to a temporary file and renames it over the target as the last step that can
 * fail. create resolves links, notes the target's mode and opens the temporary file; the write
 * methods pass bytes through buffer_ to file_; finish runs commit and cleans up after a failure.
 * While finished_ is false the object owns the temporary file and discard deletes it; finishing,
 * discarding or being moved from sets it.
 */
#include "vorla-app/replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "vorla-app/utf8_text.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

constexpr int max_links = 40;
constexpr int max_temporary_names = 64;

// Shared by every replacement of the process, so that two never try the same name.
std::atomic<std::uint64_t> temporary_counter{0};

// errno must be read before another call can change it, so callers return this straight after the
// failing one.
std::unexpected<IoError> errno_error() { return std::unexpected(IoError::from_errno(errno)); }

std::unexpected<IoError> own_error(IoErrorKind kind, const std::filesystem::path& path,
                                   std::string_view what) {
    return std::unexpected(IoError{kind, path_text(path) + std::string(what)});
}

// Read from /proc, since umask() can only be read by changing it for every thread.
std::uint32_t process_umask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return mask;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The file the chain of links from `path` ends at (which may not exist yet).
std::expected<std::filesystem::path, IoError> follow_links(std::filesystem::path path) {
    for (int passes = 0;; ++passes) {
        // Ends a cycle such as a to b to a, which would never reach a file.
        if (passes == max_links) return own_error(IoErrorKind::Other, path, ": too many links");
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return path;
            return errno_error();
        }
        if (!S_ISLNK(status.st_mode)) return path;
        std::error_code failed;
        const std::filesystem::path destination = std::filesystem::read_symlink(path, failed);
        if (failed) return std::unexpected(IoError::from_error_code(failed));
        // A relative destination counts from the link's own folder: /etc/app.json pointing to
        // ../data/app.json becomes /etc/../data/app.json.
        path = path.parent_path() / destination;  // an absolute destination replaces it
    }
}

// False for /, for a path ending in a slash, and for . and .., none of which names a file that
// rename could replace.
bool has_last_component(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

Replacement::Replacement(std::filesystem::path target, std::filesystem::path temporary,
                         FileHandle file, std::optional<std::uint32_t> kept_mode)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      file_(std::move(file)),
      kept_mode_(kept_mode) {
    buffer_.reserve(buffer_size);
}

// The source is marked finished, so that its destructor does not delete the temporary file that
// now belongs here.
Replacement::Replacement(Replacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)),
      kept_mode_(other.kept_mode_),
      label_(std::move(other.label_)),
      finished_(std::exchange(other.finished_, true)) {}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
    if (this != &other) {
        // Drops the replacement held so far, while temporary_ still names its file.
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        file_ = std::move(other.file_);
        buffer_ = std::move(other.buffer_);
        kept_mode_ = other.kept_mode_;
        label_ = std::move(other.label_);
        finished_ = std::exchange(other.finished_, true);
    }
    return *this;
}

Replacement::~Replacement() { discard(); }

void Replacement::discard() {
    if (finished_) return;
    finished_ = true;
    file_ = FileHandle{};
    ::unlink(temporary_.c_str());
}

std::expected<Replacement, IoError> Replacement::create(const std::filesystem::path& requested) {
    auto target = follow_links(requested);
    if (!target) return std::unexpected(std::move(target.error()));

    // Stays empty when the target does not exist yet; commit then derives the mode from the umask.
    std::optional<std::uint32_t> kept_mode;
    struct stat status {};
    if (::stat(target->c_str(), &status) == 0)
        kept_mode = status.st_mode & 07777;
    else if (errno != ENOENT)
        return errno_error();

    if (!has_last_component(*target)) return own_error(IoErrorKind::Other, *target, " names no file");

    const std::string prefix = target->filename().native() + "." + std::to_string(::getpid()) + "-";
    for (int tries = 0; tries < max_temporary_names; ++tries) {
        const std::uint64_t n = temporary_counter.fetch_add(1, std::memory_order_relaxed);
        // Kept in the target's folder because rename works only within one file system.
        std::filesystem::path temporary = target->parent_path() / (prefix + std::to_string(n) + ".tmp");
        // Owner-only until finished: the new content may be private even when the old was not.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return Replacement(std::move(*target), std::move(temporary), FileHandle(fd), kept_mode);
        // A taken name, perhaps left by an earlier process with the same id, moves on to the next
        // number; other errors end the search.
        if (errno != EEXIST) return errno_error();
    }
    return own_error(IoErrorKind::AlreadyExists, *target, ": no free name beside it");
}

// A replacement that was moved from counts as finished too, so writing to it fails the same check.
void Replacement::expect_writable() const { ensure(!finished_, "written only until finished"); }

std::expected<void, IoError> Replacement::write_buffer_out() {
    std::string_view rest = buffer_;
    while (!rest.empty()) {
        const auto put = file_.write(rest);
        if (!put) {
            if (put.error().kind == IoErrorKind::Interrupted) continue;
            // Keeps just the unwritten tail, so that a later flush repeats nothing: of 10 bytes
            // with 4 taken, the first 4 go. Erasing invalidates the view in rest, which is not
            // used afterwards.
            buffer_.erase(0, buffer_.size() - rest.size());
            return std::unexpected(put.error());
        }
        if (*put == 0) {
            buffer_.erase(0, buffer_.size() - rest.size());
            return std::unexpected(IoError{IoErrorKind::WriteZero, "failed to write whole buffer"});
        }
        rest.remove_prefix(*put);
    }
    buffer_.clear();
    return {};
}

std::expected<std::size_t, IoError> Replacement::write(std::string_view bytes) {
    expect_writable();
    // Older bytes must reach the file before newer ones: 8000 buffered and 300 more make 8300,
    // over 8192, so the 8000 go out first.
    if (buffer_.size() + bytes.size() > buffer_size) {
        if (auto out = write_buffer_out(); !out) return std::unexpected(out.error());
    }
    // The buffer is empty by now, as a block this large did not fit beside anything; the count may
    // be short.
    if (bytes.size() >= buffer_size) return file_.write(bytes);
    buffer_.append(bytes);
    return bytes.size();
}

std::expected<std::size_t, IoError> Replacement::write_vectored(std::span<const std::string_view> slices) {
    for (std::string_view slice : slices)
        if (!slice.empty()) return write(slice);
    return write({});
}

std::expected<void, IoError> Replacement::flush() {
    expect_writable();
    return write_buffer_out();
}

std::expected<void, IoError> Replacement::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto put = write(bytes);
        if (!put) {
            // An interrupted write took nothing, so the same bytes are offered again.
            if (put.error().kind == IoErrorKind::Interrupted) continue;
            return std::unexpected(put.error());
        }
        if (*put == 0) return std::unexpected(IoError{IoErrorKind::WriteZero, "failed to write whole buffer"});
        bytes.remove_prefix(*put);
    }
    return {};
}

std::expected<void, IoError> Replacement::write_all_vectored(std::span<const std::string_view> slices) {
    for (std::string_view slice : slices)
        if (auto put = write_all(slice); !put) return put;
    return {};
}

std::expected<void, IoError> Replacement::commit() {
    if (auto out = write_buffer_out(); !out) return out;
    // fchmod ignores the umask, so a new file applies it here: 0666 with a umask of 0022 gives
    // 0644.
    const std::uint32_t mode = kept_mode_ ? *kept_mode_ : 0666 & ~process_umask();
    if (::fchmod(file_.fd(), mode) != 0) return errno_error();
    // Must precede the rename: otherwise a crash could leave the target's name on content that
    // never reached the disk.
    if (::fsync(file_.fd()) != 0) return errno_error();
    if (auto closed = file_.close(); !closed) return closed;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno_error();
    // The rename is durable once the directory is synced. The new content is in place
    // either way, so a directory that refuses to sync fails nothing.
    const std::filesystem::path directory = target_.parent_path();
    if (FileHandle dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        dir.is_open())
        ::fsync(dir.fd());
    return {};
}

std::expected<void, IoError> Replacement::finish() {
    ensure(!finished_, "a replacement is finished once");
    auto done = commit();
    // Set on either outcome: after success the temporary name is gone, and after failure it is
    // deleted right here, so the destructor has nothing left to do.
    finished_ = true;
    if (done) return done;
    file_ = FileHandle{};
    ::unlink(temporary_.c_str());
    if (label_) return std::unexpected(done.error().labelled(*label_));
    return done;
}

std::expected<void, IoError> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    auto replacement = Replacement::create(path);
    if (!replacement) return std::unexpected(std::move(replacement.error()));
    // Returning early destroys the replacement, which deletes the temporary file.
    if (auto written = replacement->write_all(bytes); !written) return written;
    return replacement->finish();
}

}  // namespace vorla
