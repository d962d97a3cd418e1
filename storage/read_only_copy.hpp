#pragma once
// A private copy of a database the process cannot write, for the one case where SQLite
// cannot read its write-ahead log in place: a log with no shared-memory file beside it, in a
// place where none can be made. The copy lives in a folder of its own under the temporary
// directory (owner-only), with the log's commits folded into it, so that it can be read as
// an unchanging file; the folder goes with the copy. The original files are only read.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tarvolen {

class ReadOnlyCopy {
  public:
    // Copies `database` and, when `with_log`, its "-wal" beside it; the text of what failed
    // otherwise, naming the file.
    static std::expected<ReadOnlyCopy, std::string> make(const std::string& database, bool with_log);

    ReadOnlyCopy(ReadOnlyCopy&& other) noexcept : folder_(std::move(other.folder_)) { other.folder_.reset(); }
    ReadOnlyCopy& operator=(ReadOnlyCopy&& other) noexcept {
        std::swap(folder_, other.folder_);
        return *this;
    }
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ~ReadOnlyCopy();

    // The copy of the database; its log, if any, is still beside it until it is folded in.
    std::string path() const;

  private:
    explicit ReadOnlyCopy(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::filesystem::path> folder_;
};

}  // namespace tarvolen
