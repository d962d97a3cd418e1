#pragma once
// Replacement: writes a file's new content beside it and moves it over the file only when
// everything was written and synced, so a crash or a failure never leaves half a file.
// The temporary file is named after the target with the process id and a process-wide
// counter ("settings.json.4242-0.tmp"), is readable by its owner only while it is
// written, and takes the target's mode when finished. Dropping an unfinished replacement
// deletes the temporary file and leaves the target as it was.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "vorla-app/file_handle.hpp"
#include "vorla-app/io_error.hpp"

namespace vorla {

class Replacement {
  public:
    static constexpr std::size_t buffer_size = 8192;

    // Follows symbolic links from `target` (40 at most) and creates the temporary file
    // beside the file they end at.
    static std::expected<Replacement, IoError> create(const std::filesystem::path& target);

    Replacement(Replacement&& other) noexcept;
    Replacement& operator=(Replacement&& other) noexcept;
    ~Replacement();

    // Buffered; data that does not fit the buffer is written through.
    std::expected<std::size_t, IoError> write(std::string_view bytes);
    // Writes (some of) the first non-empty slice.
    std::expected<std::size_t, IoError> write_vectored(std::span<const std::string_view> slices);
    bool is_write_vectored() const { return false; }
    std::expected<void, IoError> flush();
    // Retries interrupted writes; a write that takes nothing fails with WriteZero.
    std::expected<void, IoError> write_all(std::string_view bytes);
    std::expected<void, IoError> write_all_vectored(std::span<const std::string_view> slices);
    template <typename... Args>
    std::expected<void, IoError> write_fmt(fmt::format_string<Args...> format, Args&&... args) {
        return write_all(fmt::vformat(format, fmt::make_format_args(args...)));
    }

    // Writes out, gives the temporary file the target's mode, syncs it and moves it over
    // the target. On failure the temporary file is deleted and the target is untouched.
    // A replacement is finished once; nothing is written after.
    std::expected<void, IoError> finish();

    // From now on the errors of finish read "<text>: <message>", as a file's writer
    // labels them.
    void label_errors(std::string text) { label_ = std::move(text); }

    const std::filesystem::path& target_path() const { return target_; }
    const std::filesystem::path& temporary_path() const { return temporary_; }

  private:

    Replacement(std::filesystem::path target, std::filesystem::path temporary, FileHandle file,
                std::optional<std::uint32_t> kept_mode);

    void expect_writable() const;
    std::expected<void, IoError> write_buffer_out();
    std::expected<void, IoError> commit();
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileHandle file_;
    std::string buffer_;
    std::optional<std::uint32_t> kept_mode_;
    std::optional<std::string> label_;
    bool finished_ = false;
};

// Creates, writes all of `bytes` and finishes; errors carry no path label.
std::expected<void, IoError> write_file_atomically(const std::filesystem::path& path,
                                                   std::string_view bytes);

}  // namespace vorla
