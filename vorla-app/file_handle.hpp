#pragma once
// FileHandle: an owned POSIX file descriptor, closed when the handle goes. close() is there
// for the callers that must know whether closing lost data.

#include <expected>
#include <string_view>
#include <utility>

#include "vorla-app/io_error.hpp"

namespace vorla {

class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileHandle() { reset(); }

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Reads at most `size` bytes; 0 at the end. Interrupted reads are retried.
    std::expected<std::size_t, IoError> read(char* out, std::size_t size) const;
    // Writes at most `bytes.size()` bytes and answers how many it took.
    std::expected<std::size_t, IoError> write(std::string_view bytes) const;
    std::expected<void, IoError> close();

  private:
    void reset();

    int fd_ = -1;
};

}  // namespace vorla
