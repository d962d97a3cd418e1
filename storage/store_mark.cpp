/*
 * Decides whose database a file is, in two stages. The header stage reads the first 100 bytes with
 * plain system calls, without SQLite; a database whose application id is 0 comes back as Unmarked,
 * which leaves the question to the contents stage. That one works through a connection and
 * compares the tables found with those each schema version creates, learnt by running the creation
 * batches in memory.
 */
#include "storage/store_mark.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

#include "cube-core/invariant.hpp"
#include "storage/schema.hpp"
#include "storage/store_error.hpp"

namespace tarvolen {
namespace {

using Tables = std::map<std::string, std::string, std::less<>>;  // name: its columns, space-separated

// Every table with its columns in order.
constexpr const char* tables_query =
    "SELECT name, (SELECT group_concat(name, ' ') FROM (SELECT name FROM pragma_table_info(m.name) ORDER BY cid)) "
    "FROM sqlite_schema AS m WHERE type = 'table'";

sqlite::Result<Tables> tables_of(sqlite::Connection& db) {
    auto query = db.prepare(tables_query);
    if (!query) return std::unexpected(query.error());
    Tables tables;
    while (true) {
        auto step = query->step();
        if (!step) return std::unexpected(step.error());
        if (*step == sqlite::Step::Done) return tables;
        auto name = query->text(0);
        auto columns = query->optional_text(1);
        if (!name) return std::unexpected(name.error());
        if (!columns) return std::unexpected(columns.error());
        tables.emplace(*name, columns->value_or(""));
    }
}

// The tables of each schema version, from the creation batches run on a database in memory.
const std::array<Tables, known_schema_version + 1>& tables_by_version() {
    // Built at the first call and shared by the later ones; the language runs this initialisation
    // once, even when several threads arrive together.
    static const auto tables = [] {
        std::array<Tables, known_schema_version + 1> out;
        auto db = sqlite::Connection::open(":memory:", {});
        ensure(db.has_value(), "a database in memory opens");
        const char* batches[] = {schema::batch1, schema::batch2, schema::batch3};
        // The batches build on one another in the same database, so entry 2 holds the tables after
        // batches 1 and 2. Entry 0 stays empty.
        for (std::size_t version = 1; version < out.size(); ++version) {
            ensure(db->execute(batches[version - 1]).has_value(), "the creation batches run on a database in memory");
            auto tables = tables_of(*db);
            ensure(tables.has_value(), "the tables of a database in memory are listed");
            out[version] = std::move(*tables);
        }
        return out;
    }();
    return tables;
}

std::uint32_t big_endian(const unsigned char* bytes) {
    // Widening each byte before its shift keeps a first byte of 0x80 or more out of the sign bit
    // of int. The bytes 54 61 72 76 give 0x54617276.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

FileOwner owner_by_header(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return errno == ENOENT ? FileOwner::New : FileOwner::Store;
    unsigned char header[100];
    ssize_t got = 0;
    // A read may bring fewer bytes than asked for or be interrupted by a signal, so one call is
    // not enough.
    while (got < static_cast<ssize_t>(sizeof header)) {
        const ssize_t now = ::read(file, header + got, sizeof header - static_cast<std::size_t>(got));
        if (now < 0 && errno == EINTR) continue;
        if (now <= 0) break;
        got += now;
    }
    ::close(file);
    if (got == 0) return FileOwner::New;
    static constexpr char magic[] = "SQLite format 3";  // with its NUL: 16 bytes
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, magic, sizeof magic) != 0)
        return FileOwner::Foreign;
    // SQLite keeps the application id at byte 68 of its header, most significant byte first.
    const std::uint32_t id = big_endian(header + 68);
    if (id == store_application_id) return FileOwner::Store;
    return id == 0 ? FileOwner::Unmarked : FileOwner::Foreign;
}

sqlite::Result<FileOwner> owner_by_contents(sqlite::Connection& db) {
    auto id = db.integer_of("PRAGMA application_id");
    if (!id) return std::unexpected(id.error());
    if (*id == store_application_id) return FileOwner::Store;
    if (*id != 0) return FileOwner::Foreign;
    auto version = db.integer_of("PRAGMA user_version");
    if (!version) return std::unexpected(version.error());
    auto tables = tables_of(db);
    if (!tables) return std::unexpected(tables.error());
    auto objects = db.integer_of("SELECT count(*) FROM sqlite_schema");
    if (!objects) return std::unexpected(objects.error());
    // The count takes in indexes, views and triggers, too. An empty schema with a version set is
    // not New; it goes on to the comparison.
    if (*objects == 0 && *version == 0) return FileOwner::New;
    // A version outside the known ones still needs the first tables to be a store's; the
    // migration then refuses it with its own text.
    const std::int64_t known = std::clamp<std::int64_t>(*version, 1, known_schema_version);
    // Further tables in the file are accepted; a missing one, or columns in another order, make it
    // Foreign. Version 0 is compared as 1 and version 9 as 3.
    for (const auto& [name, columns] : tables_by_version()[static_cast<std::size_t>(known)]) {
        const auto found = tables->find(name);
        if (found == tables->end() || found->second != columns) return FileOwner::Foreign;
    }
    return FileOwner::Store;
}

}  // namespace tarvolen
