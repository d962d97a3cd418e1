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

StoreError not_a_store() { return StoreError{StoreError::Kind::NotAStore, 0, {}, {}}; }

StoreError damaged(const std::string& path, const std::string& finding) {
    return StoreError{StoreError::Kind::Damaged, 0, {}, fmt::format("{} is damaged ({})", path, finding)};
}

// A file as read without changing anything beside it, with the connection that reads it.
struct Unchanging {
    std::shared_ptr<SharedFile> file;
    sqlite::Connection db;
};

// Taken as unchanging only without a log beside it: a killed program leaves its last commits
// in the log, and a read that skipped it would show fewer solves than the file holds. With
// the shared-memory file beside it SQLite reads the log in place (a failure there, such as a
// log the process may not read, falls back to the copy); without one it can make none here,
// so a private copy of file and log is read instead.
std::expected<Unchanging, std::string> open_unchanging(const std::string& path, sqlite::BusyWait wait) {
    auto file = std::make_shared<SharedFile>();
    std::error_code error;
    if (!std::filesystem::exists(path + "-wal", error)) {
        auto db = sqlite::Connection::open(path, wait, sqlite::Access::ReadOnly);
        if (!db) return std::unexpected(db.error().message);
        file->target = path;
        file->access = sqlite::Access::ReadOnly;
        return Unchanging{std::move(file), std::move(*db)};
    }
    if (std::filesystem::exists(path + "-shm", error))
        if (auto db = sqlite::Connection::open(path, wait, sqlite::Access::ReadOnlyWithLog))
            if (db->execute("PRAGMA user_version")) {
                file->target = path;
                file->access = sqlite::Access::ReadOnlyWithLog;
                return Unchanging{std::move(file), std::move(*db)};
            }

    auto copy = ReadOnlyCopy::make(path, true);
    if (!copy) {
        file->unshown = "the solves saved last cannot be shown: " + copy.error();
        copy = ReadOnlyCopy::make(path, false);
        if (!copy) return std::unexpected("no copy can be read: " + copy.error());
    }
    {
        // The copy's own connection folds the log into it as it closes, and removes the log.
        auto folding = sqlite::Connection::open(copy->path(), wait, sqlite::Access::ReadWrite);
        if (!folding) return std::unexpected(folding.error().message);
        if (auto folded = folding->execute("PRAGMA wal_checkpoint(TRUNCATE)"); !folded)
            return std::unexpected(folded.error().message);
    }
    auto db = sqlite::Connection::open(copy->path(), wait, sqlite::Access::ReadOnly);
    if (!db) return std::unexpected(db.error().message);
    file->target = copy->path();
    file->access = sqlite::Access::ReadOnly;
    file->copy = std::move(*copy);
    return Unchanging{std::move(file), std::move(*db)};
}

}  // namespace

StoreResult<Store> Store::open(std::string_view path) {
    return open(path, sqlite::BusyWait{store_busy_timeout_ms});
}

StoreResult<Store> Store::open(std::string_view given, sqlite::BusyWait wait) {
    if (given.find('\0') != std::string_view::npos)
        return std::unexpected(StoreError::database("the path holds a NUL character"));
    if (!is_valid_utf8(given)) return std::unexpected(StoreError::database("the path is not valid UTF-8"));
    const std::string path(given);
    auto access = access_for(path);
    if (!access) return std::unexpected(std::move(access.error()));
    FileOwner owner = owner_by_header(path);
    if (owner == FileOwner::Foreign) return std::unexpected(not_a_store());
    if (access->why) return open_read_only(path, wait, owner, std::move(*access->why));

    if (owner == FileOwner::Unmarked) {
        // Looked at as a read-only store would be, so that another program's file (and what
        // lies beside it) stays as it was.
        auto look = open_unchanging(path, wait);
        if (!look) return std::unexpected(StoreError::database(look.error()));
        auto found = owner_by_contents(look->db);
        if (!found) return std::unexpected(database(found.error()));
        if (*found == FileOwner::Foreign) return std::unexpected(not_a_store());
        owner = *found;
    }
    auto connection = sqlite::Connection::open(path, wait, sqlite::Access::ReadWrite);
    if (!connection) return std::unexpected(database(connection.error()));
    Store store(std::move(*connection), path, std::nullopt);
    if (auto migrated = store.migrate(owner == FileOwner::New); !migrated)
        return std::unexpected(std::move(migrated.error()));
    return store;
}

StoreResult<Store> Store::open_read_only(const std::string& path, sqlite::BusyWait wait, FileOwner owner,
                                         std::string why) {
    const auto key = FileKey::of(path, true);
    if (!key) return std::unexpected(StoreError::database(path + " cannot be looked at"));
    std::optional<StoreError> failed;
    std::optional<sqlite::Connection> opened;
    auto shared = shared_file(*key, [&]() -> std::shared_ptr<SharedFile> {
        auto look = open_unchanging(path, wait);
        if (!look) {
            failed = StoreError::database(fmt::format("{}, and {}", why, look.error()));
            return nullptr;
        }
        if (owner == FileOwner::Unmarked) {
            auto found = owner_by_contents(look->db);
            if (!found || *found == FileOwner::Foreign) {
                failed = found ? not_a_store() : database(found.error());
                return nullptr;
            }
        }
        SharedFile& file = *look->file;
        file.check = checked_at_open(file.target) ? std::make_unique<StoreCheck>(check_pages(look->db))
                                                  : std::make_unique<StoreCheck>(file.target, file.access);
        opened = std::move(look->db);
        return std::move(look->file);
    });
    if (!shared) return std::unexpected(std::move(*failed));
    if (!opened) {
        auto connection = sqlite::Connection::open(shared->target, wait, shared->access);
        if (!connection) return std::unexpected(database(connection.error()));
        opened = std::move(*connection);
    }
    Store store(std::move(*opened), path, std::move(why));
    store.shared_ = std::move(shared);
    if (auto migrated = store.migrate(false); !migrated) return std::unexpected(std::move(migrated.error()));
    return store;
}

Store& Store::operator=(Store&& other) noexcept {
    if (this == &other) return *this;
    settle_close();
    db_ = std::move(other.db_);
    shared_ = std::move(other.shared_);
    path_ = std::move(other.path_);
    not_writable_ = std::move(other.not_writable_);
    return *this;
}

Store::~Store() { settle_close(); }

void Store::settle_close() {
    // Unless found sound, the file is not written, not even by folding its log in; this
    // process wrote nothing to it then, since its writes wait for the check. An empty log
    // folds in nothing, and goes as at every close.
    if (not_writable_ || trusts_indexes()) return;
    std::error_code no_log;
    const std::uintmax_t log = std::filesystem::file_size(path_ + "-wal", no_log);
    if (!no_log && log > 0) db_.keep_log_at_close();
}

std::optional<std::string> Store::read_only() const {
    if (shared_ && shared_->check)
        if (auto damage = shared_->check->damage()) return damaged(path_, *damage).text;
    return not_writable_;
}

bool Store::checking() const { return shared_ && shared_->check && shared_->check->running(); }

const std::optional<std::string>& Store::unshown() const {
    static const std::optional<std::string> none;
    return shared_ ? shared_->unshown : none;
}

bool Store::trusts_indexes() const { return shared_ && shared_->check && shared_->check->sound(); }

StoreResult<void> Store::writable() {
    // SQLite itself refuses every write to a read-only store, with its own text.
    if (not_writable_ || !shared_ || !shared_->check) return {};
    auto damage = shared_->check->wait();
    if (!damage) return {};
    (void)db_.execute("PRAGMA query_only = 1");
    return std::unexpected(damaged(path_, *damage));
}

StoreResult<void> Store::migrate(bool fresh) {
    if (auto on = db_.execute("PRAGMA foreign_keys = 1"); !on) return std::unexpected(database(on.error()));
    auto version = read_schema_version();
    if (!version) return std::unexpected(version.error());
    if (not_writable_) {
        if (*version == known_schema_version) return {};
        return std::unexpected(StoreError::database(
            fmt::format("{}, and its schema {} needs an update to {}", *not_writable_, *version, known_schema_version)));
    }
    auto marked = db_.integer_of("PRAGMA application_id");
    if (!marked) return std::unexpected(database(marked.error()));
    auto journal = db_.text_of("PRAGMA journal_mode");
    if (!journal) return std::unexpected(database(journal.error()));
    const bool writes = *version != known_schema_version || *marked != store_application_id || *journal != "wal";

    // What the open writes, it writes only to a file found sound; a small file is checked here
    // too, in less time than a thread of its own would take. Else the check runs beside the
    // store, and its writes wait for it.
    const auto key = FileKey::of(path_, false);
    if (!key) return std::unexpected(StoreError::database(path_ + " cannot be looked at"));
    shared_ = shared_file(*key, [&] {
        auto file = std::make_shared<SharedFile>();
        file->target = path_;
        file->access = sqlite::Access::Reading;
        if (fresh) file->check = std::make_unique<StoreCheck>(std::nullopt);
        else if (writes || checked_at_open(path_)) file->check = std::make_unique<StoreCheck>(check_pages(db_));
        else file->check = std::make_unique<StoreCheck>(path_, sqlite::Access::Reading);
        return file;
    });
    if (const auto damage = writes ? shared_->check->wait() : std::nullopt) {
        if (*version != known_schema_version)
            return std::unexpected(StoreError::database(fmt::format("{}, and its schema {} needs an update to {}",
                                                                    damaged(path_, *damage).text, *version,
                                                                    known_schema_version)));
        (void)db_.execute("PRAGMA query_only = 1");
        return {};
    }
    if (!writes) return use_write_ahead_log();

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
    const std::string mark = fmt::format("PRAGMA application_id = {}", store_application_id);
    if (auto marking = db_.execute(mark.c_str()); !marking) return std::unexpected(database(marking.error()));
    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(database(committed.error()));
    return use_write_ahead_log();
}

StoreResult<std::int64_t> Store::read_schema_version() {
    auto version = db_.integer_of("PRAGMA user_version");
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
