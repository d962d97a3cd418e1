/*
 * Passes reads, writes and closes of one owned descriptor to the system, leaving -1 behind once
 * closed so that no number is closed twice.
 */
#include "vorla-app/file_handle.hpp"

#include <unistd.h>

#include <cerrno>

namespace vorla {

std::expected<std::size_t, IoError> FileHandle::read(char* out, std::size_t size) const {
    for (;;) {
        const ssize_t got = ::read(fd_, out, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(IoError::from_errno(errno));
    }
}

std::expected<std::size_t, IoError> FileHandle::write(std::string_view bytes) const {
    // Unlike read, an interrupted write comes back as an error of kind Interrupted, and a short
    // count is a success, so callers loop over the rest.
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<std::size_t>(put);
}

std::expected<void, IoError> FileHandle::close() {
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
    return {};
}

void FileHandle::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vorla
