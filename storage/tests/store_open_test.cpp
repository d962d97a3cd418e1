#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <fstream>
#include <random>
#include <set>

#include "storage/drill_records.hpp"
#include "storage/schema.hpp"
#include "storage/store.hpp"
#include "damaged_index.hpp"
#include "folder_bytes.hpp"
#include "scoped_env.hpp"
#include "temp_db.hpp"
#include "unprivileged.hpp"

namespace tarvolen {
namespace {

using testing::as_unprivileged;
using testing::ScopedEnv;
using testing::TempDb;
namespace fs = std::filesystem;

const std::string store_mark = std::to_string(store_application_id);
const fs::perms read_only_files = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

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

// Runs `step` in a child process that then ends as a killed program would, closing nothing
// the step left open: what that committed stays in the write-ahead log.
template <typename Step>
void killed_after(Step step) {
    if (const pid_t child = ::fork(); child == 0) {
        step();
        ::_exit(0);
    } else {
        ::waitpid(child, nullptr, 0);
    }
}

// A store of one session with 5 solves in the file and 3 more in the log beside it, left
// by a program killed after it saved them (whose shared-memory file is still there).
std::int64_t five_saved_and_three_in_the_log(const TempDb& db) {
    const auto ended_at = [](std::int64_t at) {
        NewSolve solve;
        solve.ended_at = at;
        return solve;
    };
    std::int64_t session = 0;
    {
        Store store = Store::open(db.path()).value();
        session = store.create_session("Session 1", 1).value();
        for (std::int64_t i = 0; i < 5; ++i) store.add_solve(session, ended_at(i)).value();
    }
    killed_after([&] {
        // Left open: the child ends before anything closes it.
        auto* store = new StoreResult<Store>(Store::open(db.path()));
        for (std::int64_t i = 5; i < 8 && *store; ++i) (void)(*store)->add_solve(session, ended_at(i));
    });
    return session;
}

TEST(StoreOpen, NewFileGetsTheWholeSchema) {
    TempDb db;
    ASSERT_TRUE(Store::open(db.path()).has_value());
    EXPECT_EQ(db.query("PRAGMA user_version"), "3");
    EXPECT_EQ(db.query("PRAGMA application_id"), store_mark);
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

// Files of earlier builds carry no mark: they get it with their migration, or with the open
// of a file already at the known version.
TEST(StoreOpen, OlderVersionsMigrateAndKeepTheirRows) {
    for (int version : {1, 2, 3}) {
        TempDb db;
        db.raw(std::string(schema::batch1) + (version >= 2 ? schema::batch2 : "") + (version == 3 ? schema::batch3 : "") +
               "PRAGMA user_version = " + std::to_string(version) + ";"
               "INSERT INTO sessions (name, created_at) VALUES ('old', 5);"
               "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
               "VALUES (1, 6, 'R U', 1234, 0, '', 'keyboard');");
        if (version >= 2) db.raw("INSERT INTO drill_selections VALUES ('oll', '1 2');");
        ASSERT_TRUE(Store::open(db.path()).has_value()) << version;
        EXPECT_EQ(db.query("PRAGMA user_version"), "3");
        EXPECT_EQ(db.query("PRAGMA application_id"), store_mark) << version;
        EXPECT_EQ(db.query("SELECT name FROM sessions"), "old");
        EXPECT_EQ(db.query("SELECT time_ms FROM solves"), "1234");
        EXPECT_EQ(db.query("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), "8");
        if (version >= 2) {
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
    const fs::perms read_only = read_only_files;
    const fs::perms closed = read_only | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const Case& c : cases) {
        TempDb db;
        const fs::path folder = fs::path(db.path()).parent_path();
        const std::int64_t session = five_saved_and_three_in_the_log(db);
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

// What holds nothing yet is the store's: a file not there, an empty one (as a crash while it
// was made leaves it) and a database without a table.
TEST(StoreOpen, AnEmptyFileOrDatabaseBecomesANewStore) {
    for (const char* made : {"nothing", "an empty file", "an empty database"}) {
        TempDb db;
        if (made != std::string("nothing")) std::ofstream{db.path()};
        if (made == std::string("an empty database")) db.raw("PRAGMA user_version = 0; VACUUM;");
        auto store = Store::open(db.path());
        ASSERT_TRUE(store.has_value()) << made << ": " << store.error().format();
        EXPECT_TRUE(store->create_session("Session 1", 1).has_value()) << made;
        EXPECT_EQ(db.query("PRAGMA user_version"), "3") << made;
        EXPECT_EQ(db.query("PRAGMA application_id"), store_mark) << made;
    }
}

// Another program's file at the database's path, or a file that is no database at all, is
// refused with one text before anything is written to it or made beside it: no tables, no
// mark, no write-ahead log, not even the folding of that program's own log into its file.
TEST(StoreOpen, AFileThatIsNotTheStoresIsRefusedAndLeftAsItWas) {
    const std::string places = "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
                               "INSERT INTO moz_places (url) VALUES ('https://example.org/');";
    struct Case {
        const char* name;
        std::string sql;            // none: random bytes
        bool killed = false;        // another commit of that program stays in its log
        bool read_only = false;
    };
    const Case cases[] = {
        {"another program's database", places},
        {"one in write-ahead-log mode", places + "PRAGMA journal_mode = WAL;"},
        {"one whose program was killed", places + "PRAGMA journal_mode = WAL;", true},
        {"one that cannot be written", places, false, true},
        {"schema version 3 without the store's tables", "CREATE TABLE notes (text TEXT); PRAGMA user_version = 3;"},
        {"version 2 with the tables of version 1 alone", std::string(schema::batch1) + "PRAGMA user_version = 2;"},
        {"the store's tables under another program's mark",
         std::string(schema::batch1) + schema::batch2 + schema::batch3 + "PRAGMA user_version = 3; PRAGMA application_id = 7;"},
        {"random bytes", ""},
    };
    for (const Case& c : cases) {
        TempDb db;
        const fs::path folder = fs::path(db.path()).parent_path();
        if (c.sql.empty()) {
            std::mt19937 rng(5);
            std::string bytes(8192, '\0');
            for (char& byte : bytes) byte = static_cast<char>(rng());
            std::ofstream(db.path(), std::ios::binary) << bytes;
        } else {
            db.raw(c.sql);
        }
        if (c.killed)
            killed_after([&] {
                sqlite3* other = nullptr;
                sqlite3_open(db.path().c_str(), &other);
                sqlite3_exec(other, "INSERT INTO moz_places (url) VALUES ('https://example.org/2')", nullptr, nullptr, nullptr);
            });
        if (c.read_only) fs::permissions(db.path(), read_only_files);
        const auto before = testing::folder_bytes(folder);
        const auto open = [&]() -> std::string {
            auto store = Store::open(db.path());
            return store ? "opened" : store.error().format();
        };
        const std::string seen = c.read_only ? as_unprivileged(open) : open();
        EXPECT_EQ(seen, "the file is not a tarvolen database and was left as it was") << c.name;
        EXPECT_EQ(testing::folder_bytes(folder), before) << c.name;
    }
}

// A damaged file, as a disk can leave one page of it, is found by the check of its pages: at
// the open of a file an earlier build made, which is not marked before it is found sound, or
// beside the store. Its solves are read past the damaged index, both stores on it say why
// nothing is saved, and it is never written, not even by folding the log in at the close.
TEST(StoreOpen, ADamagedFileShowsTheSolvesItHoldsAndIsNeverWritten) {
    for (const bool marked : {true, false}) {
        TempDb db;
        (void)Store::open(db.path()).value();
        db.raw("INSERT INTO sessions (name, created_at) VALUES ('Session 1', 1);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
               "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
               "SELECT 1, i, 'R U R'' U'' F2 D2 L B', 10000 + i, 0, '', 'keyboard' FROM n;" +
               std::string(marked ? "" : "PRAGMA application_id = 0;"));
        // Large enough for the check to run beside the store, unless the open writes.
        ASSERT_GT(fs::file_size(db.path()), checked_at_open_bytes);
        testing::halve_the_last_leaf(db.path(), "solves_by_session");
        const std::string before = db.bytes();
        {
            auto timer = Store::open(db.path());
            auto trainer = Store::open(db.path());
            ASSERT_TRUE(timer.has_value()) << timer.error().format();
            ASSERT_TRUE(trainer.has_value()) << trainer.error().format();
            const auto solves = timer->solves(1);
            ASSERT_TRUE(solves.has_value()) << solves.error().format();
            EXPECT_EQ(solves->size(), 8000u) << marked;
            EXPECT_TRUE(std::is_sorted(solves->begin(), solves->end(),
                                       [](const StoredSolve& a, const StoredSolve& b) { return a.ended_at < b.ended_at; }));

            const auto added = timer->add_solve(1, NewSolve{});
            ASSERT_FALSE(added.has_value());
            const std::string why = timer->read_only().value_or("writable");
            EXPECT_TRUE(why.starts_with(db.path() + " is damaged (") && why.ends_with(")")) << why;
            EXPECT_EQ(added.error().format(), why + ", so nothing is written to it");
            EXPECT_EQ(trainer->read_only(), why);
            EXPECT_TRUE(trainer->drills(CaseKind::Oll).has_value());
            EXPECT_FALSE(trainer->save_drill_selection(CaseKind::Oll, {}).has_value());
        }
        EXPECT_EQ(db.bytes(), before) << marked;
        EXPECT_FALSE(fs::exists(db.path() + "-wal")) << marked;
        EXPECT_FALSE(fs::exists(db.path() + "-shm")) << marked;
        EXPECT_EQ(db.query("SELECT count(*) FROM solves NOT INDEXED"), "8000") << marked;
    }
}

// A read-only store with a log but no shared-memory file beside it reads a private copy, made
// in the first of the user's private places that takes it: the temporary folder (here a file,
// which even root cannot write into), $XDG_RUNTIME_DIR, the cache folder. All the process's
// stores on the file share one copy, which goes with the last of them. Before it is made, the
// copies that processes of this user which have ended left behind are removed; a running
// process's copy, and another user's, stay.
TEST(StoreOpen, AReadOnlyStoresCopyIsMadeOnceInTheFirstPrivatePlaceThatTakesIt) {
    struct Case {
        const char* name;
        bool temporary, runtime, cache;  // a folder, else a file
        const char* place;               // where the copy goes; none: nowhere
    };
    const Case cases[] = {
        {"the temporary folder", true, true, true, "tmp"},
        {"the runtime folder", false, true, true, "runtime"},
        {"the cache folder", false, false, true, "cache"},
        {"nowhere", false, false, false, nullptr},
    };
    // A process that has ended, with an id that no process has now, and one that runs.
    pid_t ended = 0;
    if (const pid_t child = ::fork(); child == 0) {
        ::_exit(0);
    } else {
        ended = child;
        ::waitpid(child, nullptr, 0);
    }
    const std::string ended_copy = "tarvolen-read-only-" + std::to_string(ended) + "-aaaaaa";
    const std::string running_copy = "tarvolen-read-only-" + std::to_string(::getppid()) + "-bbbbbb";
    const std::string other_users_copy = "tarvolen-read-only-" + std::to_string(ended) + "-cccccc";
    for (const Case& c : cases) {
        TempDb db;
        TempDb private_places;
        const fs::path root = fs::path(private_places.path()).parent_path();
        const std::int64_t session = five_saved_and_three_in_the_log(db);
        fs::remove(db.path() + "-shm");
        for (const auto& entry : fs::directory_iterator(fs::path(db.path()).parent_path()))
            fs::permissions(entry.path(), read_only_files);
        for (const auto& [name, folder] : {std::pair{"tmp", c.temporary}, {"runtime", c.runtime}, {"cache", c.cache}}) {
            if (folder) fs::create_directory(root / name);
            else std::ofstream{root / name};
            fs::permissions(root / name, fs::perms::all);
        }
        ScopedEnv temporary("TMPDIR", (root / "tmp").c_str());
        ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "runtime").c_str());
        ScopedEnv cache("XDG_CACHE_HOME", (root / "cache").c_str());
        const fs::path place = root / (c.place ? c.place : "tmp");
        // Of another user (root's, while the stores run as nobody) and ended: it stays.
        const bool other_user = ::geteuid() == 0 && c.place;
        if (other_user) fs::create_directory(place / other_users_copy);

        const std::string seen = as_unprivileged([&]() -> std::string {
            if (c.place) {
                fs::create_directory(place / ended_copy);
                fs::create_directory(place / running_copy);
            }
            auto timer_open = Store::open(db.path());
            if (!timer_open) return "refused: " + timer_open.error().format();
            auto trainer_open = Store::open(db.path());
            if (!trainer_open) return "refused: " + trainer_open.error().format();
            std::optional<Store> timer(std::move(*timer_open)), trainer(std::move(*trainer_open));
            const auto copies = [&] {
                std::set<std::string> names;
                for (const auto& entry : fs::directory_iterator(place)) names.insert(entry.path().filename().string());
                std::size_t made = 0;
                for (const std::string& name : names)
                    made += name.starts_with("tarvolen-read-only-") && name != ended_copy && name != running_copy &&
                            name != other_users_copy;
                return std::to_string(made) + " made, the ended one " + (names.contains(ended_copy) ? "kept" : "gone") +
                       ", the running one " + (names.contains(running_copy) ? "kept" : "gone");
            };
            const std::string open = copies();
            const std::string read = std::to_string(timer->solves(session).value().size()) + "+" +
                                     std::to_string(trainer->solves(session).value().size()) + " solves";
            timer.reset();
            trainer.reset();
            return read + "|" + open + "|after: " + copies();
        });
        const std::string database = db.path();
        const std::string expected =
            c.place ? "8+8 solves|1 made, the ended one gone, the running one kept|after: 0 made, the ended one gone, the "
                      "running one kept"
                    : "refused: database: " + database + " is not writable, and no copy can be read: the temporary "
                      "folder: Not a directory; " + (root / "runtime").string() + ": Not a directory; " +
                          (root / "cache").string() + ": Not a directory";
        EXPECT_EQ(seen, expected) << c.name;
        if (other_user) {
            EXPECT_TRUE(fs::exists(place / other_users_copy)) << c.name;
        }
        for (const auto& entry : fs::directory_iterator(fs::path(db.path()).parent_path())) fs::permissions(entry.path(), fs::perms::all);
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
