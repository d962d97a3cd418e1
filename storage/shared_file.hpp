#pragma once
// What the stores of this process open on one database file share: the check of its pages
// and, for a file they read from a private copy, that copy with what it could not show. The
// app holds two stores on tarvolen.db (and an import a third), which thus make one copy and
// run one check. Kept while a store holds it.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "storage/read_only_copy.hpp"
#include "storage/store_check.hpp"

namespace tarvolen {

struct SharedFile {
    // What the stores' connections open, and how: the file itself, or its copy.
    std::string target;
    sqlite::Access access = sqlite::Access::ReadWrite;
    std::optional<ReadOnlyCopy> copy;
    std::optional<std::string> unshown;  // as Store::unshown
    std::unique_ptr<StoreCheck> check;
};

// A database file as stat sees it, with its log: what a store shares with another only while
// both look at the same file. A read-only store also shares a copy only while neither the file
// nor its log has changed since, so its key holds their sizes and times.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    bool read_only = false;
    std::int64_t sizes[2] = {};
    std::int64_t times[2] = {};  // ns

    // The key of `path`; none when it cannot be looked at.
    static std::optional<FileKey> of(const std::string& path, bool read_only);
    friend bool operator==(const FileKey&, const FileKey&) = default;
};

// The shared state of `key` that another store of this process holds; else the one `make`
// gives (none when it failed), which the next opens of the same key then share.
std::shared_ptr<SharedFile> shared_file(const FileKey& key, const std::function<std::shared_ptr<SharedFile>()>& make);

}  // namespace tarvolen
