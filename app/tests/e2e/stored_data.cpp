/*
 * Reads and fills the program's SQLite database. The stored_ functions each hand query a SELECT
 * and a callback that turns one row into one element; a failure to open or prepare yields an empty
 * result, not an error. fill_only_session writes instead, carrying a single `done` flag through
 * its steps so that the first failure skips the commit. Each call opens and closes its own
 * connection, so no state is kept between calls.
 */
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
        // Waits up to two seconds for a lock, such as one the running program holds while it
        // writes, instead of failing at once.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        }
        // Finalizing a null statement does nothing, so this also serves a failed prepare. It must
        // precede the close, which SQLite refuses while a statement is open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

std::string text(sqlite3_stmt* statement, int column) {
    // SQLite owns this text only until the next step or finalize, hence the copy into a string; a
    // NULL column becomes an empty one.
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

std::vector<bool> stored_inspection(const std::filesystem::path& database) {
    std::vector<bool> inspects;
    query(database, "SELECT inspection FROM sessions ORDER BY id",
          [&](sqlite3_stmt* row) { inspects.push_back(sqlite3_column_int(row, 0) != 0); });
    return inspects;
}

std::vector<StoredSolve> stored_solves(const std::filesystem::path& database) {
    std::vector<StoredSolve> solves;
    // The order by id lets a test pair the i-th row with the i-th solve it made. The inner join
    // leaves out a solve whose session does not exist.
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

bool fill_only_session(const std::filesystem::path& database, const std::string& name,
                       std::span<const NewSolve> solves) {
    sqlite3* db = nullptr;
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the inserts.
    bool done = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* rename = nullptr;
    // There is no WHERE on purpose: the change count tells how many sessions exist. With two it is
    // 2, `done` turns false and the rename is never committed. The insert's bare SELECT id FROM
    // sessions relies on this check.
    done = done && sqlite3_prepare_v2(db, "UPDATE sessions SET name = ?1", -1, &rename, nullptr) == SQLITE_OK &&
           sqlite3_bind_text(rename, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(rename) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(rename);
    sqlite3_stmt* insert = nullptr;
    // Parameters are bound by number, not by position: ?7, the penalty, stands between ?3 and ?4
    // in the list.
    done = done && sqlite3_prepare_v2(db,
                                      "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, "
                                      "source, device) VALUES ((SELECT id FROM sessions), ?1, ?2, ?3, ?7, ?4, ?5, ?6)",
                                      -1, &insert, nullptr) == SQLITE_OK;
    for (const NewSolve& solve : solves) {
        if (!done) break;
        // A reset makes the statement runnable again but keeps its old bindings. That is why a
        // missing device is bound to null explicitly; otherwise the solve would inherit the device
        // of the one before it.
        sqlite3_reset(insert);
        sqlite3_bind_int64(insert, 1, solve.ended_at);
        sqlite3_bind_text(insert, 2, solve.scramble.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, solve.time_ms);
        sqlite3_bind_text(insert, 4, solve.moves.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, solve.source.c_str(), -1, SQLITE_TRANSIENT);
        if (solve.device)
            sqlite3_bind_text(insert, 6, solve.device->c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 6);
        sqlite3_bind_int(insert, 7, solve.penalty);
        done = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    done = done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing with the transaction still open rolls it back, so after a failed step neither the
    // new name nor any solve remains.
    sqlite3_close(db);
    return done;
}

}  // namespace tarvolen::e2e
