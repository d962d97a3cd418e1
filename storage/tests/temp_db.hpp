#pragma once
// A fresh database path in a temporary folder, removed with the fixture.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tarvolen::testing {

class TempDb {
public:
    TempDb() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("tarvolen-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~TempDb() { std::filesystem::remove_all(dir_); }

    std::string path() const { return (dir_ / "tarvolen.db").string(); }

    std::string bytes() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs SQL on the file through a connection of its own, as another program would.
    void raw(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            sqlite3_close(db);
            throw std::runtime_error(text);
        }
        sqlite3_close(db);
    }

    // The first column of the first row of a query, as text.
    std::string query(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace tarvolen::testing
