#pragma once
// A private copy of a database the process cannot write, for the one case where SQLite
// cannot read its write-ahead log in place: a log with no shared-memory file beside it, in a
// place where none can be made. The copy lives in a folder of its own (owner-only), with the
// log's commits folded into it, so that it can be read as an unchanging file; the folder goes
// with the copy. The original files are only read.
//
// The folder is made in the first of the user's private places that takes it: the temporary
// folder, $XDG_RUNTIME_DIR, then the cache folder ($XDG_CACHE_HOME, else ~/.cache). Its name
// carries the process id ("tarvolen-read-only-<pid>-XXXXXX") and the process holds a lock on
// it, so that what a killed process left behind is known and removed by the next copy made,
// and nothing of a process that still runs.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tarvolen {

class ReadOnlyCopy {
  public:
    // Copies `database` and, when `with_log`, its "-wal" beside it, after removing the folders
    // that processes of this user that have ended left in the private places. The text of what
    // failed otherwise: the file that could not be read, or each place and why it took no copy.
    static std::expected<ReadOnlyCopy, std::string> make(const std::string& database, bool with_log);

    ReadOnlyCopy(ReadOnlyCopy&& other) noexcept
        : folder_(std::exchange(other.folder_, std::nullopt)), lock_(std::exchange(other.lock_, -1)) {}
    ReadOnlyCopy& operator=(ReadOnlyCopy&& other) noexcept {
        std::swap(folder_, other.folder_);
        std::swap(lock_, other.lock_);
        return *this;
    }
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ~ReadOnlyCopy();

    // The copy of the database; its log, if any, is still beside it until it is folded in.
    std::string path() const;

  private:
    ReadOnlyCopy(std::filesystem::path folder, int lock) : folder_(std::move(folder)), lock_(lock) {}
    std::optional<std::filesystem::path> folder_;
    int lock_ = -1;  // the folder, open and locked while the copy lives
};

}  // namespace tarvolen
