#include "app/tests/e2e/stored_data.hpp"

#include <sqlite3.h>

#include <functional>

namespace tarvolen::e2e {

namespace {

void query(const std::filesystem::path& database, const char* sql,
           const std::function<void(sqlite3_stmt*)>& row) {
    if (!std::filesystem::exists(database)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

std::string text(sqlite3_stmt* statement, int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

}  // namespace

std::vector<std::string> stored_sessions(const std::filesystem::path& database) {
    std::vector<std::string> names;
    query(database, "SELECT name FROM sessions ORDER BY id",
          [&](sqlite3_stmt* row) { names.push_back(text(row, 0)); });
    return names;
}

std::vector<StoredSolve> stored_solves(const std::filesystem::path& database) {
    std::vector<StoredSolve> solves;
    query(database,
          "SELECT sessions.name, solves.time_ms, solves.source FROM solves "
          "JOIN sessions ON sessions.id = solves.session_id ORDER BY solves.id",
          [&](sqlite3_stmt* row) {
              solves.push_back({.session = text(row, 0),
                                .time_ms = sqlite3_column_int64(row, 1),
                                .source = text(row, 2)});
          });
    return solves;
}

std::vector<StoredDrill> stored_drills(const std::filesystem::path& database) {
    std::vector<StoredDrill> drills;
    query(database, "SELECT case_name, skipped, moves FROM drills ORDER BY id", [&](sqlite3_stmt* row) {
        drills.push_back({.case_name = text(row, 0), .skipped = sqlite3_column_int(row, 1) != 0, .moves = text(row, 2)});
    });
    return drills;
}

}  // namespace tarvolen::e2e
