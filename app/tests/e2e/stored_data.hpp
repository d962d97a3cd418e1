#pragma once
// What the program left in tarvolen.db, read with SQLite's C API as any other reader would.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvolen::e2e {

struct StoredSolve {
    std::string session;
    std::int64_t time_ms = 0;
    std::string source;
};

struct StoredDrill {
    std::string case_name;
    bool skipped = false;
    std::string moves;
};

// Names in id order; empty when the file is missing or unreadable.
std::vector<std::string> stored_sessions(const std::filesystem::path& database);
std::vector<StoredSolve> stored_solves(const std::filesystem::path& database);
// The trainer's attempts in id order.
std::vector<StoredDrill> stored_drills(const std::filesystem::path& database);

}  // namespace tarvolen::e2e
