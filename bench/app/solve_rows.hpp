#pragma once
// Solves written straight into a store's table for the benchmarks' databases: one transaction
// and one prepared insert, far faster than saving them through the store one by one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "storage/sqlite.hpp"

namespace tarvolen {

class SolveRows {
  public:
    // `source` and `device` are the rows' own columns ('keyboard' without a device, or a
    // smart cube's name). An empty view binds as SQL NULL, so `moves` defaults to "".
    SolveRows(const std::string& path, std::string_view source, std::string_view device = {})
        : db_(sqlite::Connection::open(path, {5000}).value()),
          insert_(db_.prepare("INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, "
                              "source, device) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
                      .value()),
          source_(source),
          device_(device) {
        (void)db_.execute("BEGIN");
    }
    ~SolveRows() { (void)db_.execute("COMMIT"); }
    SolveRows(const SolveRows&) = delete;
    SolveRows& operator=(const SolveRows&) = delete;

    void add(std::int64_t session, std::int64_t ended_at, std::string_view scramble, std::int64_t time_ms,
             std::int64_t penalty, std::string_view moves = "") {
        (void)insert_.bind(1, session);
        (void)insert_.bind(2, ended_at);
        (void)insert_.bind(3, scramble);
        (void)insert_.bind(4, time_ms);
        (void)insert_.bind(5, penalty);
        (void)insert_.bind(6, moves);
        (void)insert_.bind(7, std::string_view(source_));
        if (device_.empty())
            (void)insert_.bind(8, std::nullopt);
        else
            (void)insert_.bind(8, std::string_view(device_));
        // A row the table refuses would leave a benchmark measuring an empty session.
        if (!insert_.step()) {
            std::fprintf(stderr, "a benchmark's solve could not be written\n");
            std::abort();
        }
        (void)insert_.reset();
    }

  private:
    sqlite::Connection db_;
    sqlite::Statement insert_;
    std::string source_;
    std::string device_;
};

}  // namespace tarvolen
