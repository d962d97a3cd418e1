#include "storage/store.hpp"

#include "cube-core/utf8.hpp"
#include "storage/schema.hpp"
#include "storage/statement_helpers.hpp"

namespace tarvolen {
namespace {

using store_detail::database;

}  // namespace

StoreResult<Store> Store::open(std::string_view path) {
    return open(path, sqlite::BusyWait{store_busy_timeout_ms});
}

StoreResult<Store> Store::open(std::string_view path, sqlite::BusyWait wait) {
    if (path.find('\0') != std::string_view::npos)
        return std::unexpected(StoreError::database("the path holds a NUL character"));
    if (!is_valid_utf8(path)) return std::unexpected(StoreError::database("the path is not valid UTF-8"));
    auto connection = sqlite::Connection::open(std::string(path), wait);
    if (!connection) return std::unexpected(database(connection.error()));
    Store store(std::move(*connection));
    if (auto migrated = store.migrate(); !migrated) return std::unexpected(std::move(migrated.error()));
    return store;
}

StoreResult<void> Store::migrate() {
    if (auto on = db_.execute("PRAGMA foreign_keys = 1"); !on) return std::unexpected(database(on.error()));
    auto version = read_schema_version();
    if (!version) return std::unexpected(version.error());
    if (*version == known_schema_version) return use_write_ahead_log();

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
