#include "storage/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>

#include "cube-core/utf8.hpp"
#include "storage/schema.hpp"
#include "storage/statement_helpers.hpp"

namespace tarvolen {
namespace {

using store_detail::database;

bool writable(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

struct Access {
    sqlite::Access access = sqlite::Access::ReadWrite;
    std::optional<std::string> why;  // why it cannot be written
};

// SQLite writes its log beside the file, so a writable file in a folder the process cannot
// write is read-only too. A file that is not there needs the folder to be made in.
StoreResult<Access> access_for(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const bool folder_writable = writable(folder, W_OK | X_OK);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Anything else than an existing folder closed to writing is SQLite's to report.
        if (folder_writable || !std::filesystem::is_directory(folder)) return Access{};
        return std::unexpected(StoreError::database(fmt::format("cannot make the file: {} is not writable", folder)));
    }
    if (!writable(path, W_OK)) return Access{sqlite::Access::ReadOnly, path + " is not writable"};
    if (!folder_writable) return Access{sqlite::Access::ReadOnly, folder + " is not writable"};
    return Access{};
}

}  // namespace

StoreResult<Store> Store::open(std::string_view path) {
    return open(path, sqlite::BusyWait{store_busy_timeout_ms});
}

StoreResult<Store> Store::open(std::string_view path, sqlite::BusyWait wait) {
    if (path.find('\0') != std::string_view::npos)
        return std::unexpected(StoreError::database("the path holds a NUL character"));
    if (!is_valid_utf8(path)) return std::unexpected(StoreError::database("the path is not valid UTF-8"));
    auto access = access_for(std::string(path));
    if (!access) return std::unexpected(std::move(access.error()));
    if (access->why) return open_read_only(std::string(path), wait, std::move(*access->why));
    return open_with(std::string(path), wait, sqlite::Access::ReadWrite, std::nullopt);
}

StoreResult<Store> Store::open_with(const std::string& path, sqlite::BusyWait wait, sqlite::Access access,
                                    std::optional<std::string> read_only) {
    auto connection = sqlite::Connection::open(path, wait, access);
    if (!connection) return std::unexpected(database(connection.error()));
    Store store(std::move(*connection), std::move(read_only));
    if (auto migrated = store.migrate(); !migrated) return std::unexpected(std::move(migrated.error()));
    return store;
}

// Taken as unchanging only without a log beside it: a killed program leaves its last commits
// in the log, and a read that skipped it would show fewer solves than the file holds. With
// the shared-memory file beside it SQLite reads the log in place (a failure there, such as a
// log the process may not read, falls back to the copy); without one it can make none here,
// so a private copy of file and log is read instead.
StoreResult<Store> Store::open_read_only(const std::string& path, sqlite::BusyWait wait, std::string why) {
    std::error_code error;
    if (!std::filesystem::exists(path + "-wal", error))
        return open_with(path, wait, sqlite::Access::ReadOnly, std::move(why));
    if (std::filesystem::exists(path + "-shm", error))
        if (auto in_place = open_with(path, wait, sqlite::Access::ReadOnlyWithLog, why)) return in_place;

    std::optional<std::string> unshown;
    auto copy = ReadOnlyCopy::make(path, true);
    if (!copy) {
        unshown = "the solves saved last cannot be shown: " + copy.error();
        copy = ReadOnlyCopy::make(path, false);
        if (!copy) return std::unexpected(StoreError::database(fmt::format("{}, and no copy can be read: {}", why, copy.error())));
    }
    {
        // The copy's own connection folds the log into it as it closes, and removes the log.
        auto folding = sqlite::Connection::open(copy->path(), wait, sqlite::Access::ReadWrite);
        if (!folding) return std::unexpected(database(folding.error()));
        if (auto folded = folding->execute("PRAGMA wal_checkpoint(TRUNCATE)"); !folded)
            return std::unexpected(database(folded.error()));
    }
    auto store = open_with(copy->path(), wait, sqlite::Access::ReadOnly, std::move(why));
    if (!store) return store;
    store->copy_ = std::move(*copy);
    store->unshown_ = std::move(unshown);
    return store;
}

StoreResult<void> Store::migrate() {
    if (auto on = db_.execute("PRAGMA foreign_keys = 1"); !on) return std::unexpected(database(on.error()));
    auto version = read_schema_version();
    if (!version) return std::unexpected(version.error());
    if (*version == known_schema_version) return read_only_ ? StoreResult<void>{} : use_write_ahead_log();
    if (read_only_)
        return std::unexpected(StoreError::database(
            fmt::format("{}, and its schema {} needs an update to {}", *read_only_, *version, known_schema_version)));

    auto transaction = sqlite::Transaction::begin(db_);
    if (!transaction) return std::unexpected(database(transaction.error()));
    // Another copy of the program may have migrated the file while this one waited for it.
    version = read_schema_version();
    if (!version) return std::unexpected(version.error());
    if (*version < known_schema_version) {
        const char* batches[] = {schema::batch1, schema::batch2, schema::batch3};
        for (std::int64_t batch = std::max<std::int64_t>(*version, 0); batch < 3; ++batch)
            if (auto done = db_.execute(batches[batch]); !done) return std::unexpected(database(done.error()));
        if (auto set = db_.execute("PRAGMA user_version = 3"); !set) return std::unexpected(database(set.error()));
    }
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(database(committed.error()));
    return use_write_ahead_log();
}

StoreResult<std::int64_t> Store::read_schema_version() {
    auto query = db_.prepare("PRAGMA user_version");
    if (!query) return std::unexpected(database(query.error()));
    auto row = query->step();
    if (!row) return std::unexpected(database(row.error()));
    auto version = query->integer(0);
    if (!version) return std::unexpected(database(version.error()));
    if (*version > known_schema_version)
        return std::unexpected(StoreError{StoreError::Kind::NewerSchema, *version, {}, {}});
    if (*version < 0) return std::unexpected(StoreError{StoreError::Kind::UnknownSchema, *version, {}, {}});
    return *version;
}

StoreResult<void> Store::use_write_ahead_log() {
    // One sync per commit instead of a journal file created, synced and deleted each time;
    // FULL keeps every returned write on disk.
    if (auto wal = db_.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"); !wal)
        return std::unexpected(database(wal.error()));
    return {};
}

}  // namespace tarvolen
