#pragma once
// The check of a database's pages (SQLite's quick_check over every tree of the file) that
// each open of a store has before anything is written. It reads the whole file: 27 ms at
// 100,000 solves and 0.2 s at 620,000 (bench/storage/store_open_bench.cpp). So an open that
// writes nothing has it run on a thread of its own, over a read-only connection of its own,
// while the store already reads: until it finds the file sound the store reads past the
// indexes (a damaged index hides rows without an error) and its writes wait for it. An open
// that writes (a migration, the mark) checks first, and so does the open of a small file. A
// file found damaged is never written; its rows are read past the indexes wherever they can.

#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "storage/sqlite.hpp"

namespace tarvolen {

// A file that, with its log, holds up to this many bytes is checked at its open, on the
// caller's thread: in less time (0.7 ms) than a thread of its own takes to start and end.
inline constexpr std::uintmax_t checked_at_open_bytes = 256 * 1024;
bool checked_at_open(const std::string& path);

// What the check of the file behind `db` found: none when it is sound, else its first
// finding ("Fragmentation of 1575 bytes reported as 0 on page 19") or why it could not end.
std::optional<std::string> check_pages(sqlite::Connection& db);

class StoreCheck {
  public:
    // A verdict that is already known: a new file with nothing to check, or one its open
    // checked before writing.
    explicit StoreCheck(std::optional<std::string> damage);
    // Checks the file at `path`, opened as `access`, on a thread of its own.
    StoreCheck(const std::string& path, sqlite::Access access);
    StoreCheck(const StoreCheck&) = delete;
    // Stops a check that still runs and waits for its thread.
    ~StoreCheck();

    bool running() const;
    // Whether the check ended and found the file sound.
    bool sound() const;
    // What the check found wrong; none while it runs and when the file is sound.
    std::optional<std::string> damage() const;
    // Waits for the end of the check: none when the file is sound.
    std::optional<std::string> wait();

  private:
    void run(std::string path, sqlite::Access access);

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool running_ = false;
    std::optional<std::string> damage_;
    bool stopping_ = false;
    sqlite::Connection* checking_on_ = nullptr;  // while the check runs
    std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace tarvolen
