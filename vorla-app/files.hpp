#pragma once
// Files the app reads whole and replaces safely, whether a dialog chose them or a path
// names them. An AppFile's errors read "<path>: <message>"; replacing goes through a
// Replacement, so the old content stays until the new is complete on disk.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "vorla-app/file_handle.hpp"
#include "vorla-app/io_error.hpp"
#include "vorla-app/replacement.hpp"

namespace vorla {

// Reads a file through a buffer of 8192 bytes.
class FileReader {
  public:
    static constexpr std::size_t buffer_size = 8192;

    explicit FileReader(FileHandle file);

    // At most `size` bytes; 0 at the end.
    std::expected<std::size_t, IoError> read(char* out, std::size_t size);
    // Appends the rest of the file to `out`.
    std::expected<void, IoError> read_to_end(std::string& out);

  private:
    FileHandle file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

struct ChosenFile;

class AppFile {
  public:
    virtual ~AppFile() = default;
    // For debugging output.
    virtual std::string describe() const = 0;
    // The path or name as text, the label of this file's errors.
    virtual std::string path_text() const = 0;
    virtual std::expected<FileReader, IoError> open_for_reading() const = 0;
    virtual std::expected<Replacement, IoError> replace() const = 0;
    virtual std::unique_ptr<AppFile> clone() const = 0;
};

class PathFile final : public AppFile {
  public:
    explicit PathFile(std::filesystem::path path);

    std::string describe() const override;
    std::string path_text() const override;
    std::expected<FileReader, IoError> open_for_reading() const override;
    std::expected<Replacement, IoError> replace() const override;
    std::unique_ptr<AppFile> clone() const override;

    const std::filesystem::path& path() const { return path_; }

    // Fails with NotFound "<path> is not there any more" when nothing is at `path`.
    static std::expected<ChosenFile, IoError> open_existing(const std::filesystem::path& path);

  private:
    std::filesystem::path path_;
    bool utf8_;
};

struct ChosenFile {
    std::string display_name;
    std::shared_ptr<const AppFile> file;

    // Named by the path's last component, or by the whole path when it has none.
    static ChosenFile from_path(const std::filesystem::path& path);
};

// The whole file as text. Open errors are labelled with the path; reading errors are not,
// and content that is not UTF-8 fails with InvalidData.
std::expected<std::string, IoError> read_file_to_end(const ChosenFile& chosen);

}  // namespace vorla
