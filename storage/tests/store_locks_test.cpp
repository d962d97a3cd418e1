// A store beside another connection to the same file (another copy of the program) that
// holds the write lock: the operations that read before they write wait for it.

#include <gtest/gtest.h>

#include "storage/cstimer_import.hpp"
#include "storage/schema.hpp"
#include "storage/store.hpp"
#include "temp_db.hpp"

namespace tarvolen {
namespace {

using testing::TempDb;

// The other program: a connection that takes the write lock and writes, uncommitted.
sqlite::Connection hold_write_lock(const TempDb& db, const std::string& writes) {
    auto other = sqlite::Connection::open(db.path(), {0}).value();
    EXPECT_TRUE(other.execute("BEGIN IMMEDIATE").has_value());
    EXPECT_TRUE(other.execute(writes.c_str()).has_value());
    return other;
}

// Counts the store's waits for the lock; with `holder` set, the other program commits at
// the first of them, so the store has met the lock and waits while it goes.
struct LockWatch {
    sqlite::Connection* holder = nullptr;
    int waits = 0;

    static void on_wait(void* context) {
        auto& watch = *static_cast<LockWatch*>(context);
        if (watch.waits++ == 0 && watch.holder) {
            EXPECT_TRUE(watch.holder->execute("COMMIT").has_value());
        }
    }
    sqlite::BusyWait wait(int timeout_ms) { return {timeout_ms, &LockWatch::on_wait, this}; }
};

CsTimerExport one_solve_export() {
    return parse_cstimer_export(R"({"session1": [[[0, 900], "R U", "", 6]]})").value();
}

TEST(StoreLocks, ImportWaitsForAnotherWriterThenSucceeds) {
    TempDb db;
    LockWatch watch;
    auto store = Store::open(db.path(), watch.wait(store_busy_timeout_ms)).value();
    auto other = hold_write_lock(db, "INSERT INTO sessions (name, created_at) VALUES ('Session 1', 5)");
    watch.holder = &other;

    const auto report = store.import_cstimer(one_solve_export(), 7);
    ASSERT_TRUE(report.has_value()) << report.error().format();
    EXPECT_GE(watch.waits, 1);
    // The import read the names after the other program's commit.
    ASSERT_EQ(report->sessions.size(), 1u);
    EXPECT_EQ(report->sessions[0].name, "Session 1 (csTimer)");
    EXPECT_EQ(db.query("SELECT group_concat(name, '|') FROM sessions ORDER BY id"), "Session 1|Session 1 (csTimer)");
    EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "1");
}

TEST(StoreLocks, ImportGivesUpAfterTheBusyTimeoutAndChangesNothing) {
    TempDb db;
    LockWatch watch;
    auto store = Store::open(db.path(), watch.wait(20)).value();
    store.create_session("Old", 1).value();
    {
        auto other = hold_write_lock(db, "INSERT INTO sessions (name, created_at) VALUES ('Theirs', 5)");
        const auto report = store.import_cstimer(one_solve_export(), 7);
        ASSERT_FALSE(report.has_value());
        EXPECT_EQ(report.error().format(), "database: database is locked");
        EXPECT_GE(watch.waits, 1);
        EXPECT_TRUE(other.execute("COMMIT").has_value());
    }
    EXPECT_EQ(db.query("SELECT group_concat(name, '|') FROM sessions ORDER BY id"), "Old|Theirs");
    EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "0");
    // No transaction was left open: the store imports once the lock is free.
    EXPECT_EQ(store.import_cstimer(one_solve_export(), 7).value().sessions.size(), 1u);
}

TEST(StoreLocks, MigrationWaitsForAnotherCopyMigratingTheSameFile) {
    TempDb db;
    // The other copy found the new file first and is creating the schema.
    auto other = hold_write_lock(db, std::string(schema::batch1) + schema::batch2 + schema::batch3 +
                                         "PRAGMA user_version = 3;"
                                         "INSERT INTO sessions (name, created_at) VALUES ('Theirs', 5);");
    LockWatch watch{&other};
    auto store = Store::open(db.path(), watch.wait(store_busy_timeout_ms));
    ASSERT_TRUE(store.has_value()) << store.error().format();
    EXPECT_GE(watch.waits, 1);
    // It found the schema made and left it as it was.
    ASSERT_EQ(store->sessions().value().size(), 1u);
    EXPECT_EQ(db.query("PRAGMA user_version"), "3");
}

}  // namespace
}  // namespace tarvolen
