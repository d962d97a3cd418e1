#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "storage/schema.hpp"
#include "storage/store.hpp"
#include "folder_bytes.hpp"
#include "temp_db.hpp"
#include "unprivileged.hpp"

namespace tarvolen {
namespace {

using testing::as_unprivileged;
using testing::TempDb;
namespace fs = std::filesystem;

struct Column {
    std::string table, name, type;
    int notnull;
    std::string default_value;
    int pk;
};

// Every column of every table, as PRAGMA table_info reports it.
std::vector<Column> columns(const TempDb& db) {
    std::vector<Column> out;
    for (const char* table : {"sessions", "solves", "drills", "drill_selections", "recognitions"}) {
        const int count = std::stoi(db.query(std::string("SELECT count(*) FROM pragma_table_info('") + table + "')"));
        for (int i = 0; i < count; ++i) {
            const std::string row = std::string("FROM pragma_table_info('") + table + "') WHERE cid = " + std::to_string(i);
            out.push_back({table, db.query("SELECT name " + row), db.query("SELECT type " + row),
                           std::stoi(db.query("SELECT \"notnull\" " + row)), db.query("SELECT dflt_value " + row),
                           std::stoi(db.query("SELECT pk " + row))});
        }
    }
    return out;
}

TEST(StoreOpen, NewFileGetsTheWholeSchema) {
    TempDb db;
    ASSERT_TRUE(Store::open(db.path()).has_value());
    EXPECT_EQ(db.query("PRAGMA user_version"), "3");
    const std::vector<std::tuple<std::string, std::string, std::string, int, std::string, int>> expected{
        {"sessions", "id", "INTEGER", 0, "", 1},        {"sessions", "name", "TEXT", 1, "", 0},
        {"sessions", "created_at", "INTEGER", 1, "", 0}, {"sessions", "inspection", "INTEGER", 1, "0", 0},
        {"solves", "id", "INTEGER", 0, "", 1},          {"solves", "session_id", "INTEGER", 1, "", 0},
        {"solves", "ended_at", "INTEGER", 1, "", 0},    {"solves", "scramble", "TEXT", 1, "", 0},
        {"solves", "time_ms", "INTEGER", 1, "", 0},     {"solves", "penalty", "INTEGER", 1, "", 0},
        {"solves", "inspection_ms", "INTEGER", 0, "", 0}, {"solves", "moves", "TEXT", 1, "", 0},
        {"solves", "source", "TEXT", 1, "", 0},         {"solves", "device", "TEXT", 0, "", 0},
        {"solves", "comment", "TEXT", 1, "''", 0},      {"drills", "id", "INTEGER", 0, "", 1},
        {"drills", "kind", "TEXT", 1, "", 0},           {"drills", "case_name", "TEXT", 1, "", 0},
        {"drills", "ended_at", "INTEGER", 1, "", 0},    {"drills", "recognition_ms", "INTEGER", 0, "", 0},
        {"drills", "execution_ms", "INTEGER", 0, "", 0}, {"drills", "skipped", "INTEGER", 1, "", 0},
        {"drills", "moves", "TEXT", 1, "", 0},          {"drills", "device", "TEXT", 0, "", 0},
        {"drill_selections", "kind", "TEXT", 0, "", 1}, {"drill_selections", "cases", "TEXT", 1, "", 0},
        {"recognitions", "id", "INTEGER", 0, "", 1},    {"recognitions", "kind", "TEXT", 1, "", 0},
        {"recognitions", "case_name", "TEXT", 1, "", 0}, {"recognitions", "answer", "TEXT", 1, "", 0},
        {"recognitions", "ended_at", "INTEGER", 1, "", 0}, {"recognitions", "time_ms", "INTEGER", 1, "", 0},
    };
    const auto found = columns(db);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& [table, name, type, notnull, dflt, pk] = expected[i];
        EXPECT_EQ(found[i].table + "." + found[i].name, table + "." + name);
        EXPECT_EQ(found[i].type, type) << name;
        EXPECT_EQ(found[i].notnull, notnull) << name;
        EXPECT_EQ(found[i].default_value, dflt) << name;
        EXPECT_EQ(found[i].pk, pk) << name;
    }
    EXPECT_EQ(db.query("SELECT group_concat(name || ':' || tbl_name || ':' || sql, '|') FROM "
                       "(SELECT * FROM sqlite_master WHERE type = 'index' ORDER BY name)"),
              "drills_by_kind:drills:CREATE INDEX drills_by_kind ON drills(kind, ended_at)|"
              "recognitions_by_kind:recognitions:CREATE INDEX recognitions_by_kind ON recognitions(kind, "
              "ended_at)|solves_by_session:solves:CREATE INDEX solves_by_session ON solves(session_id, ended_at)");
    for (const auto& [table, comment, column] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"solves", "-- 0, 2000 for +2, -1 for DNF (as csTimer writes them)", "penalty"},
             {"solves", "-- quarter turns with their time in the solve: R@0 U'@180 ...", "moves"},
             {"solves", "-- smartcube, virtual, keyboard or import", "source"},
             {"drills", "-- oll or pll", "kind"},
             {"drills", "-- the OLL number or PLL name: 27, T, ...", "case_name"},
             {"drills", "-- NULL when skipped before the first turn", "recognition_ms"},
             {"drills", "-- NULL when skipped", "execution_ms"},
             {"drills", "-- as in solves, timed from the first turn", "moves"},
             {"recognitions", "-- oll or pll", "kind"},
             {"recognitions", "-- the case shown and the case named: 27, T, ...", "case_name"}}) {
        const std::string sql = db.query(std::string("SELECT sql FROM sqlite_master WHERE name = '") + table + "'");
        EXPECT_NE(sql.find(std::string(comment) + "\n    " + column + " "), std::string::npos) << comment;
    }
}

TEST(StoreOpen, OlderVersionsMigrateAndKeepTheirRows) {
    for (int version : {1, 2}) {
        TempDb db;
        db.raw(std::string(schema::batch1) + (version == 2 ? schema::batch2 : "") +
               "PRAGMA user_version = " + std::to_string(version) + ";"
               "INSERT INTO sessions (name, created_at) VALUES ('old', 5);"
               "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
               "VALUES (1, 6, 'R U', 1234, 0, '', 'keyboard');");
        if (version == 2) db.raw("INSERT INTO drill_selections VALUES ('oll', '1 2');");
        ASSERT_TRUE(Store::open(db.path()).has_value()) << version;
        EXPECT_EQ(db.query("PRAGMA user_version"), "3");
        EXPECT_EQ(db.query("SELECT name FROM sessions"), "old");
        EXPECT_EQ(db.query("SELECT time_ms FROM solves"), "1234");
        EXPECT_EQ(db.query("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "8");
        if (version == 2) {
            EXPECT_EQ(db.query("SELECT cases FROM drill_selections"), "1 2");
        }
    }
}

TEST(StoreOpen, NewerAndNegativeSchemasAreRefusedAndLeftAlone) {
    struct Case {
        const char* version;
        const char* text;
    };
    for (const Case& c : {Case{"4", "the database is from a newer tarvolen (schema 4, this one knows 3)"},
                          Case{"-1", "the database has a schema no tarvolen writes (schema -1, this one knows 3)"}}) {
        TempDb db;
        db.raw(std::string(schema::batch1) + schema::batch2 + schema::batch3 + "PRAGMA user_version = " +
               c.version + ";");
        const std::string before = db.bytes();
        const auto store = Store::open(db.path());
        ASSERT_FALSE(store.has_value()) << c.version;
        EXPECT_EQ(store.error().format(), c.text);
        EXPECT_EQ(db.bytes(), before) << c.version;
    }
}

TEST(StoreOpen, FailedMigrationRollsBack) {
    TempDb db;
    // Version 1 on paper, but a drills table is already there: batch 2 fails half way.
    db.raw(std::string(schema::batch1) + "CREATE TABLE drills (x); PRAGMA user_version = 1;");
    auto store = Store::open(db.path());
    ASSERT_FALSE(store.has_value());
    EXPECT_EQ(store.error().kind, StoreError::Kind::Database);
    EXPECT_TRUE(store.error().format().starts_with("database: "));
    EXPECT_EQ(db.query("PRAGMA user_version"), "1");
    EXPECT_EQ(db.query("SELECT count(*) FROM sqlite_master WHERE name = 'drills_by_kind'"), "0");
}

TEST(StoreOpen, SameFileTwice) {
    TempDb db;
    auto first = Store::open(db.path());
    auto second = Store::open(db.path());
    EXPECT_TRUE(first.has_value());
    EXPECT_TRUE(second.has_value());
}

// The write-ahead log is emptied into the file by each close, so that whenever the program
// is not running, a copy of tarvolen.db alone (say, a backup) holds every solve.
TEST(StoreOpen, ClosingLeavesEverythingInTheFileItself) {
    TempDb db;
    const std::string wal = db.path() + "-wal";
    const auto copy_holds = [&](std::size_t solves) {
        TempDb copy;
        std::filesystem::copy_file(db.path(), copy.path());
        auto read = Store::open(copy.path());
        return read && read->solves(1).value().size() == solves;
    };
    NewSolve solve;
    solve.scramble = parse_moves("R U").value();
    auto timer = std::optional(Store::open(db.path()).value());
    auto trainer = std::optional(Store::open(db.path()).value());
    timer->create_session("Main", 1).value();
    timer->add_solve(1, solve).value();
    EXPECT_GT(std::filesystem::file_size(wal), 0u);

    timer.reset();
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    EXPECT_TRUE(copy_holds(1));
    trainer->add_solve(1, solve).value();
    trainer.reset();
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
    EXPECT_TRUE(copy_holds(2));
}

// A file the process cannot write, or one in a folder it cannot write, opens for reading
// and says why it cannot be written; nothing is made beside it. A missing file there, or
// one that would need an upgrade, is refused with the reason.
TEST(StoreOpen, WhatCannotBeWrittenOpensReadOnlyOrIsRefusedAndNothingIsMadeBesideIt) {
    struct Case {
        const char* name;
        fs::perms file, folder;
        const char* version;  // none: no file
        bool folder_named;    // the reason names the folder, else the file
        const char* answer;   // after the reason
    };
    const fs::perms open = fs::perms::all, closed = fs::perms::owner_read | fs::perms::owner_exec |
                                                      fs::perms::group_read | fs::perms::group_exec |
                                                      fs::perms::others_read | fs::perms::others_exec;
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"a read-only file", read_only, open, "3", false,
         " is not writable|1 session|database: attempt to write a readonly database"},
        {"a folder closed to writing", read_only | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
         closed, "3", true,
         " is not writable|1 session|database: attempt to write a readonly database"},
        {"an old file", read_only, open, "2", false,
         "refused: database: {reason} is not writable, and its schema 2 needs an update to 3"},
        {"no file", read_only, closed, nullptr, true, "refused: database: cannot make the file: {reason} is not writable"},
    };
    for (const Case& c : cases) {
        TempDb db;
        const fs::path folder = fs::path(db.path()).parent_path();
        if (c.version) {
            db.raw(std::string(schema::batch1) + schema::batch2 + (c.version == std::string("3") ? schema::batch3 : "") +
                   "INSERT INTO sessions (name, created_at) VALUES ('kept', 1); PRAGMA journal_mode = WAL;" +
                   "PRAGMA user_version = " + c.version + ";");
            fs::permissions(db.path(), c.file);
        }
        fs::permissions(folder, c.folder);
        const std::string before = c.version ? db.bytes() : "";
        const std::string seen = as_unprivileged([&]() -> std::string {
            auto store = Store::open(db.path());
            if (!store) return "refused: " + store.error().format();
            const std::string why = store->read_only().value_or("writable");
            const auto sessions = store->sessions();
            const auto added = store->create_session("new", 2);
            return why + "|" + (sessions ? std::to_string(sessions->size()) + " session" : sessions.error().format()) +
                   "|" + (added ? "added" : added.error().format());
        });
        fs::permissions(folder, open);
        const std::string reason = c.folder_named ? folder.string() : db.path();
        std::string expected = c.answer;
        if (const auto at = expected.find("{reason}"); at != std::string::npos)
            expected.replace(at, 8, reason);
        else
            expected = reason + expected;
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_FALSE(fs::exists(db.path() + "-wal")) << c.name;
        EXPECT_FALSE(fs::exists(db.path() + "-shm")) << c.name;
        EXPECT_FALSE(fs::exists(db.path() + "-journal")) << c.name;
        if (c.version) EXPECT_EQ(db.bytes(), before) << c.name;
        else EXPECT_FALSE(fs::exists(db.path())) << c.name;
    }
}

// A program that was killed leaves its last commits in the write-ahead log. A store that
// cannot be written reads them too, wherever the log can be read, and changes nothing beside
// the file: 5 solves in the file and 3 in the log show as 8. A log it may not read leaves its
// solves unshown, and the store says which file and why.
TEST(StoreOpen, AReadOnlyStoreShowsTheSolvesInTheLogBesideIt) {
    struct Case {
        const char* name;
        bool shm;          // the shared-memory file is still there
        bool readable_log;
        bool closed_folder;  // else only the files are read-only
        const char* seen;
    };
    const Case cases[] = {
        {"a closed folder with log and shared memory", true, true, true, "8 solves"},
        {"read-only files with log and shared memory", true, true, false, "8 solves"},
        {"a closed folder with a log alone", false, true, true, "8 solves"},
        {"read-only files with a log alone", false, true, false, "8 solves"},
        {"a log that may not be read", true, false, true, "5 solves|the solves saved last cannot be shown: {log}: Permission denied"},
    };
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms closed = read_only | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const auto ended_at = [](std::int64_t at) {
        NewSolve solve;
        solve.ended_at = at;
        return solve;
    };
    for (const Case& c : cases) {
        TempDb db;
        const fs::path folder = fs::path(db.path()).parent_path();
        std::int64_t session = 0;
        {
            Store store = Store::open(db.path()).value();
            session = store.create_session("Session 1", 1).value();
            for (std::int64_t i = 0; i < 5; ++i) store.add_solve(session, ended_at(i)).value();
        }
        // Killed after three more solves: the store is never closed, its log never folded in.
        if (const pid_t child = ::fork(); child == 0) {
            auto store = Store::open(db.path());
            for (std::int64_t i = 5; i < 8 && store; ++i) (void)store->add_solve(session, ended_at(i));
            ::_exit(0);
        } else {
            ::waitpid(child, nullptr, 0);
        }
        const std::string log = db.path() + "-wal";
        ASSERT_GT(fs::file_size(log), 0u) << c.name;
        if (!c.shm) fs::remove(db.path() + "-shm");
        for (const auto& entry : fs::directory_iterator(folder))
            fs::permissions(entry.path(), !c.readable_log && entry.path() == log ? fs::perms::none : read_only);
        if (c.closed_folder) fs::permissions(folder, closed);
        const auto before = testing::folder_bytes(folder);

        const std::string seen = as_unprivileged([&]() -> std::string {
            auto store = Store::open(db.path());
            if (!store) return "refused: " + store.error().format();
            auto solves = store->solves(session);
            std::string out = solves ? std::to_string(solves->size()) + " solves" : solves.error().format();
            if (store->unshown()) out += "|" + *store->unshown();
            if (!store->read_only()) out += "|writable";
            return out;
        });
        fs::permissions(folder, fs::perms::all);
        for (const auto& entry : fs::directory_iterator(folder)) fs::permissions(entry.path(), fs::perms::all);
        std::string expected = c.seen;
        if (const auto at = expected.find("{log}"); at != std::string::npos) expected.replace(at, 5, log);
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_EQ(testing::folder_bytes(folder), before) << c.name << ": a file beside the database changed";
    }
}

TEST(StoreOpen, UnusablePathsAreDatabaseErrors) {
    for (const std::string& path : {std::string("a\0b", 3), std::string("/tmp/\xff.db"),
                                    std::string("/nonexistent-dir/x/tarvolen.db")}) {
        auto store = Store::open(path);
        ASSERT_FALSE(store.has_value()) << path;
        EXPECT_EQ(store.error().kind, StoreError::Kind::Database);
    }
}

TEST(StoreOpen, PathIsAPlainFileNameNeverAUri) {
    TempDb db;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(db.path()).parent_path());
    const std::string name = "file:x.db?immutable=1";
    const bool opened = Store::open(name).has_value();
    const bool plain = std::filesystem::exists(name) && !std::filesystem::exists("x.db");
    std::filesystem::current_path(before);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(plain);
}

}  // namespace
}  // namespace tarvolen
