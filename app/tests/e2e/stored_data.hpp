#pragma once
// What the program left in tarvolen.db, read with SQLite's C API as any other reader would,
// and solves a test adds to it while the program is closed, as the store writes them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

struct NewSolve {
    std::int64_t ended_at = 0;  // milliseconds since 1970
    std::string scramble;
    std::int64_t time_ms = 0;
    int penalty = 0;     // 0, 2000 for +2, -1 for DNF
    std::string moves;   // timed quarter turns: "R@0 U'@180 ..."
    std::string source;  // smartcube, virtual, keyboard or import
    std::optional<std::string> device;
};

// Names in id order; empty when the file is missing or unreadable.
std::vector<std::string> stored_sessions(const std::filesystem::path& database);
// Whether each session, in id order, inspects before its solves.
std::vector<bool> stored_inspection(const std::filesystem::path& database);
std::vector<StoredSolve> stored_solves(const std::filesystem::path& database);
// The trainer's attempts in id order.
std::vector<StoredDrill> stored_drills(const std::filesystem::path& database);

// Renames the only session of a database the program made and gives it `solves`, in one
// transaction; false when the file cannot be written.
bool fill_only_session(const std::filesystem::path& database, const std::string& name,
                       std::span<const NewSolve> solves);

}  // namespace tarvolen::e2e
