#pragma once
// Damage as a disk leaves it in one page of a store's index: the last leaf of an index claims
// half the entries it holds. SQLite's check of the file finds it; a query through the index
// reads on without a word and misses the other half's rows. The file must have no log.

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace tarvolen::testing {

inline void halve_the_last_leaf(const std::string& database, const std::string& index) {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?1",
                       -1, &query, nullptr);
    sqlite3_bind_text(query, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(query);
    auto page = static_cast<std::uint32_t>(sqlite3_column_int64(query, 0));
    const auto page_size = static_cast<std::uint32_t>(sqlite3_column_int64(query, 1));
    sqlite3_finalize(query);
    sqlite3_close(db);

    std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[12];
    const auto read_header = [&] {
        file.seekg(std::streamoff(page - 1) * page_size);
        file.read(reinterpret_cast<char*>(header), sizeof header);
    };
    // An interior page of an index (type 2) names its right-most child after its first 8 bytes.
    for (read_header(); header[0] == 2; read_header())
        page = std::uint32_t{header[8]} << 24 | std::uint32_t{header[9]} << 16 | std::uint32_t{header[10]} << 8 | header[11];
    const unsigned cells = unsigned{header[3]} << 8 | header[4];
    const unsigned char halved[2] = {static_cast<unsigned char>((cells / 2) >> 8), static_cast<unsigned char>(cells / 2)};
    file.seekp(std::streamoff(page - 1) * page_size + 3);
    file.write(reinterpret_cast<const char*>(halved), sizeof halved);
}

}  // namespace tarvolen::testing
