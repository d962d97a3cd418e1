/*
 * Lets stores of one process that open the same file share one state, through a mutex-guarded list
 * of weak references that never keeps a state alive itself.
 */
#include "storage/shared_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tarvolen {
namespace {

struct Entry {
    FileKey key;
    pid_t process;  // a forked child shares nothing of its parent's: no thread of it runs there
    std::weak_ptr<SharedFile> file;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

std::int64_t nanoseconds(const struct timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileKey> FileKey::of(const std::string& path, bool read_only) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    FileKey key{info.st_dev, info.st_ino, read_only, {}, {}};
    // A writable store's key leaves sizes and times at zero, so it still matches after the file
    // has grown.
    if (!read_only) return key;
    key.sizes[0] = info.st_size;
    key.times[0] = nanoseconds(info.st_mtim);
    if (::stat((path + "-wal").c_str(), &info) == 0) {
        key.sizes[1] = info.st_size;
        key.times[1] = nanoseconds(info.st_mtim);
    }
    return key;
}

// The lock is held while `make` runs, so two threads opening one file cannot both make a copy;
// `make` must therefore not call back into this function.
std::shared_ptr<SharedFile> shared_file(const FileKey& key, const std::function<std::shared_ptr<SharedFile>()>& make) {
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    const pid_t process = ::getpid();
    std::erase_if(shared.entries, [&](const Entry& entry) { return entry.process != process || entry.file.expired(); });
    for (const Entry& entry : shared.entries)
        if (entry.key == key)
            if (auto file = entry.file.lock()) return file;
    auto made = make();
    // A failed `make` is not recorded, so the next open tries again.
    if (made) shared.entries.push_back(Entry{key, process, made});
    return made;
}

}  // namespace tarvolen
