#pragma once
// Which files are the store's. Every file the store creates or opens for writing carries its
// mark, SQLite's application_id; files that earlier builds made have none and are told by
// their tables. A file that is not the store's (another program's database, or no database
// at all) is refused before anything is written to it or made beside it.

#include <cstdint>
#include <expected>
#include <string>

#include "storage/sqlite.hpp"

namespace tarvolen {

// "Tarv".
inline constexpr std::int64_t store_application_id = 0x54617276;

enum class FileOwner : std::uint8_t {
    New,       // no file, an empty one, or a database with nothing in it: a fresh store
    Store,     // the store's, marked or made by an earlier build
    Unmarked,  // a database without a mark, whose tables tell
    Foreign,
};

// What the first 100 bytes of the file at `path` say: New, Store (the mark), Foreign (not a
// database, or another program's mark) or Unmarked. A file that cannot be read is Store, for
// SQLite to report on.
FileOwner owner_by_header(const std::string& path);

// What the contents say, read through `db`: New, Store or Foreign. A store's file without the
// mark is the store's when it holds the store's tables with their columns, as far as its
// schema version has them.
sqlite::Result<FileOwner> owner_by_contents(sqlite::Connection& db);

}  // namespace tarvolen
