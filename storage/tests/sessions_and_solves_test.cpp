/*
 * Checks timed moves and scrambles as text and in packed form, and then the Store's sessions and
 * solves. The text and packing tests need no database: they compare two readers of the same text
 * with each other, and packed lists with the plain lists they came from. The Store tests write
 * typed values and look at the raw columns, or spoil a column and expect the read to fail with a
 * fitting error. The last two make a write fail midway and kill a process after its write, then
 * look at what the database still holds.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/store.hpp"
#include "storage/timed_moves_text.hpp"
#include "temp_db.hpp"

namespace tarvolen {
namespace {

using testing::TempDb;

// Each test has its own database file. The store is declared after db because it opens db's path,
// and so it is also destroyed before it.
class StoreSolves : public ::testing::Test {
protected:
    TempDb db;
    Store store = Store::open(db.path()).value();

    // Builds a solve with many fields filled in, so that a column that is lost or mixed up on the
    // way through the database shows as a difference. Tests vary the end time, which sets the
    // order, and the solve time, which tells solves apart.
    static NewSolve solve(std::int64_t ended_at, std::uint32_t time_ms) {
        NewSolve s;
        s.scramble = parse_moves("R U F'").value();
        // The last move carries the largest 32-bit time, so each round trip of this solve also
        // covers that limit.
        s.moves = PackedTimedMoves(decode_timed_moves("R@0 U'@180 F2@4294967295").value());
        s.comment = "nice";
        s.device = "GAN12 ui";
        s.inspection_ms = 8123;
        s.ended_at = ended_at;
        s.time_ms = time_ms;
        s.penalty = Penalty::PlusTwo;
        s.source = SolveSource::SmartCube;
        return s;
    }
};

TEST(TimedMovesText, RoundTripAndReading) {
    const std::vector<TimedMove> moves{{0, {TurnAmount::Clockwise, Face::R}}, {180, {TurnAmount::CounterClockwise, Face::U}},
                                       {4294967295u, {TurnAmount::Half, Face::B}}};
    EXPECT_EQ(encode_timed_moves(moves), "R@0 U'@180 B2@4294967295");
    EXPECT_EQ(decode_timed_moves(encode_timed_moves(moves)).value(), moves);
    EXPECT_EQ(encode_timed_moves(PackedTimedMoves()), "");
    // Both readers agree on every text: the list and the packed form.
    const std::vector<std::pair<const char*, std::vector<TimedMove>>> readable{
        {"", {}},
        {" \u3000\t", {}},
        {"  R@0\tU'@180\n", {{0, {TurnAmount::Clockwise, Face::R}}, {180, {TurnAmount::CounterClockwise, Face::U}}}},
        {"R@+5", {{5, {TurnAmount::Clockwise, Face::R}}}},
        {"R2'@7\u2003L\u2019@8", {{7, {TurnAmount::Half, Face::R}}, {8, {TurnAmount::CounterClockwise, Face::L}}}},
    };
    // One packer takes all the texts in turn. Each decode must therefore start a new list, or
    // moves of the text before would show up in the comparison.
    TimedMovesPacker packer;
    for (const auto& [text, expected] : readable) {
        EXPECT_EQ(decode_timed_moves(text).value(), expected) << text;
        EXPECT_TRUE(decode_timed_moves_into(text, packer)) << text;
        EXPECT_EQ(packer.list().unpacked(), expected) << text;
    }
    // One bad token fails the whole text, as in "R@0 U", where the first move is fine. A plus sign
    // needs digits after it, a minus is refused, 4294967296 is one past 32 bits, and the 20-digit
    // time is too large even for 64 bits.
    for (const char* bad : {"R", "R@", "R@+", "R@-1", "R@12a", "R@4294967296", "X@0", "R2x@1", "R@0 U", "R@99999999999999999999",
                            "R@1@2", "R'2@1", "@5"}) {
        EXPECT_FALSE(decode_timed_moves(bad).has_value()) << bad;
        EXPECT_FALSE(decode_timed_moves_into(bad, packer)) << bad;
    }
}

// Times of every length, in the middle of the text and at its end, followed by what ends a
// token and by what does not.
TEST(TimedMovesText, TimesOfEveryLength) {
    TimedMovesPacker packer;
    for (const std::string digits : {"0", "7", "42", "999", "1234", "80000", "123456", "1234567", "12345678", "99999999",
                                     "123456789", "4294967295", "4294967296", "000000000004294967295", "00000000001",
                                     "99999999999", "184467440737095516161"}) {
        // Drops leading zeros but keeps the last digit. For "0" the search finds nothing and gives
        // npos, so min picks position 0 and the text stays "0".
        const std::string significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        // The length is tested first because stoull throws on a number beyond 64 bits, such as the
        // last one in the list. Ten digits or fewer can safely be converted and compared.
        const bool fits = significant.size() <= 10 && std::stoull(significant) <= 4294967295ull;
        // In ASCII, '/' comes just before '0' and ':' just after '9', so these two catch a digit
        // test that is off by one at either end.
        for (const std::string follower : {"", " ", "\t", "\u2003", "x", ":", "/", "\xFA", "@"}) {
            // The tail plays no part here: it is empty or begins with a space, so it ends the
            // token itself when the follower is empty, and cannot mend a token that a bad follower
            // has spoiled.
            const bool ends = follower.empty() || follower == " " || follower == "\t" || follower == "\u2003";
            for (const std::string tail : {"", " U@1           "}) {
                const std::string text = "R@" + digits + follower + tail;
                const auto read = decode_timed_moves(text);
                ASSERT_EQ(read.has_value(), fits && ends) << text;
                EXPECT_EQ(decode_timed_moves_into(text, packer), fits && ends) << text;
                // A failed read holds no list, so the checks below may only run on a good one.
                if (!read) continue;
                ASSERT_EQ(read->size(), tail.empty() ? 1u : 2u) << text;
                EXPECT_EQ((*read)[0].ms, std::stoull(significant)) << text;
                EXPECT_EQ(packer.list().unpacked(), *read) << text;
            }
        }
    }
}

// The scramble reader reads the writer's own text in line and everything else as parse_moves.
TEST(ScrambleText, ReadsWhatParseMovesReads) {
    // Starts with a move in the list, so that a reader that appends instead of replacing already
    // fails on the first text, which is empty.
    Moves moves{Move{}};
    for (const char* text : {"", "R U2 F' B", "R", "R ", " R", "R  U", "RU", "R2' U", "R\u2019 D", "R\tU\u3000L2",
                             "R'2", "R X", "x", "R U "}) {
        const auto expected = parse_moves(text);
        EXPECT_EQ(decode_scramble_into(text, moves), expected.has_value()) << text;
        // Only a successful read is compared. What the list holds after a failed one is left open.
        if (expected) {
            EXPECT_EQ(moves, *expected) << text;
        }
    }
}

TEST(PackedTimedMoves, HoldsEveryMoveAndTime) {
    // Every move; steps of 0, the largest short step and one more, a step back, the largest time.
    std::vector<TimedMove> all;
    std::uint32_t ms = 0;
    // Six faces by three amounts make 18 moves. The step between times is 97 times the face
    // number, from 0 up to 485 ms, which brings ms to 4365.
    for (std::uint8_t face = 0; face < 6; ++face)
        for (std::uint8_t amount = 0; amount < 3; ++amount)
            all.push_back({ms += 97 * face, {TurnAmount{amount}, Face{face}}});
    // From 4365 the times go on to 6412 and 8460, which are steps of 2047 and 2048, then back to
    // 5, up to the limit twice and back to 0. Times need not rise, so the packed form must also
    // hold steps backwards.
    for (const std::uint32_t time : {ms, ms + 2047, ms + 2047 + 2048, 5u, 4294967295u, 4294967295u, 0u})
        all.push_back({time, {TurnAmount::CounterClockwise, Face::B}});
    const PackedTimedMoves packed(all);
    EXPECT_EQ(packed.size(), all.size());
    EXPECT_EQ(packed.unpacked(), all);
    EXPECT_EQ(encode_timed_moves(packed), encode_timed_moves(all));
    TimedMovesPacker packer;
    EXPECT_TRUE(decode_timed_moves_into(encode_timed_moves(all), packer));
    // A list packed from a vector, one read from text and one placed in a block must compare
    // equal. Taking list() first does not empty the packer, since list_in_block() still gives all
    // the moves.
    EXPECT_EQ(packer.list(), packed);
    EXPECT_EQ(packer.list_in_block(), packed);
    // Changes the last time from 0 to 1, so a single millisecond must be enough to make two lists
    // differ.
    all.back().ms = 1;
    EXPECT_NE(PackedTimedMoves(all), packed);
    EXPECT_TRUE(PackedTimedMoves().empty());
}

// Lists handed out into shared blocks stay whole across blocks, and after the packer is gone;
// a list longer than a block gets a buffer of its own. Steps of 3 s take six bytes a move.
TEST(PackedTimedMoves, ListsInBlocksOutliveThePacker) {
    // The seed shifts both the times and the amounts, so lists of equal length differ, and one
    // written over another in a block would be noticed.
    const auto moves = [](std::size_t count, std::uint32_t seed) {
        std::vector<TimedMove> list(count);
        for (std::uint32_t i = 0; i < count; ++i)
            list[i] = {i * 3000 + seed, {TurnAmount{std::uint8_t((i + seed) % 3)}, Face{std::uint8_t(i % 6)}}};
        return list;
    };
    // 48 lists of 8192 moves at six bytes each are 2359296 bytes.
    std::vector<std::size_t> counts(48, 8192);  // 2.25 MiB: two blocks
    // One move more than fits in a block at six bytes each.
    counts.push_back(TimedMovesPacker::block_size / 6 + 1);
    std::vector<PackedTimedMoves> lists;
    {
        TimedMovesPacker packer;
        for (std::uint32_t n = 0; n < counts.size(); ++n) {
            // push_back adds to the current list, so each round has to clear first. Clearing must
            // not touch the lists already handed out, which are compared only after the loop.
            packer.clear();
            for (const TimedMove& m : moves(counts[n], n)) packer.push_back(m);
            lists.push_back(packer.list_in_block());
        }
    }
    for (std::uint32_t n = 0; n < counts.size(); ++n) {
        EXPECT_EQ(lists[n].size(), counts[n]);
        EXPECT_EQ(lists[n].unpacked(), moves(counts[n], n)) << n;
    }
}

TEST_F(StoreSolves, SessionsLifeCycle) {
    const auto a = store.create_session("Main", 100).value();
    const auto b = store.create_session("Blind", 200).value();
    EXPECT_TRUE(store.rename_session(a, "Main").has_value());  // same name still counts as a change
    EXPECT_TRUE(store.set_session_inspection(b, true).has_value());
    EXPECT_EQ(store.sessions().value(),
              (std::vector<Session>{{a, "Main", 100, false}, {b, "Blind", 200, true}}));
    // No session has the id 5. A change to a missing row is reported as an error rather than
    // passing as a change of nothing.
    for (auto result : {store.rename_session(5, "x"), store.set_session_inspection(5, true), store.delete_session(5)})
        EXPECT_EQ(result.error().format(), "session 5 not found");
    EXPECT_TRUE(store.delete_session(a).has_value());
    EXPECT_EQ(store.sessions().value().size(), 1u);
}

TEST_F(StoreSolves, SolvesRoundTripInOrder) {
    const auto session = store.create_session("Main", 1).value();
    EXPECT_TRUE(store.solves(session).value().empty());
    // Reading the solves of a session that does not exist gives an empty list, not an error,
    // whereas add_solve to such a session fails with "not found".
    EXPECT_TRUE(store.solves(999).value().empty());
    // Sets just two fields, so the comparison below also shows that the defaults survive storage.
    // Among them are empty moves and the source stored as keyboard.
    NewSolve plain;
    plain.ended_at = 50;
    plain.time_ms = 9000;
    // Added as 100, 50, 100 and expected as early, late, tie: sorted by end time, with equal times
    // in the order they were added.
    const auto late = store.add_solve(session, solve(100, 12345)).value();
    const auto early = store.add_solve(session, plain).value();
    const auto tie = store.add_solve(session, solve(100, 777)).value();
    const auto solves = store.solves(session).value();
    ASSERT_EQ(solves.size(), 3u);
    EXPECT_EQ(solves[0].id, early);
    // Compares only the part a stored solve shares with NewSolve, which has no id. The id is
    // checked on its own above.
    EXPECT_EQ(static_cast<const NewSolve&>(solves[0]), plain);
    EXPECT_EQ(solves[1].id, late);
    EXPECT_EQ(static_cast<const NewSolve&>(solves[1]), solve(100, 12345));
    EXPECT_EQ(solves[2].id, tie);
    EXPECT_EQ(db.query("SELECT moves FROM solves WHERE id = " + std::to_string(early)), "");
    // Penalties are kept as numbers: PlusTwo as 2000, and Dnf as -1 in the next test. Changing
    // these values would make existing rows unreadable or give them another meaning.
    EXPECT_EQ(db.query("SELECT penalty FROM solves WHERE id = " + std::to_string(late)), "2000");
    EXPECT_EQ(db.query("SELECT source FROM solves WHERE id = " + std::to_string(early)), "keyboard");
}

TEST_F(StoreSolves, ChangingAndDeletingSolves) {
    const auto session = store.create_session("Main", 1).value();
    const auto id = store.add_solve(session, solve(1, 1000)).value();
    EXPECT_TRUE(store.set_solve_comment(id, "x").has_value());
    EXPECT_TRUE(store.set_solve_penalty(id, Penalty::Dnf).has_value());
    EXPECT_EQ(db.query("SELECT penalty || comment FROM solves"), "-1x");
    EXPECT_EQ(store.set_solve_comment(77, "x").error().format(), "solve 77 not found");
    EXPECT_EQ(store.set_solve_penalty(77, Penalty::None).error().format(), "solve 77 not found");
    EXPECT_TRUE(store.delete_solve(id).has_value());
    // Deleting twice is an error the second time, as the row is already gone.
    EXPECT_EQ(store.delete_solve(id).error().format(), "solve " + std::to_string(id) + " not found");
    EXPECT_EQ(store.add_solve(5, solve(1, 1)).error().format(), "session 5 not found");
}

TEST_F(StoreSolves, DeletingASessionDeletesItsSolves) {
    const auto session = store.create_session("Main", 1).value();
    const auto other = store.create_session("Other", 1).value();
    store.add_solve(session, solve(1, 1000)).value();
    // The other session's solve is the control: a count of 1 shows that the delete took the
    // session's own solve and no more.
    store.add_solve(other, solve(1, 1000)).value();
    ASSERT_TRUE(store.delete_session(session).has_value());
    EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "1");
}

// Spoils one column at a time and restores the row after each. Values that SQLite hands over but
// that mean nothing here name the solve, the column and the text, while wrong types and numbers
// out of range come back as database errors.
TEST_F(StoreSolves, UnreadableRowsNameTheirColumn) {
    const auto session = store.create_session("Main", 1).value();
    const auto id = store.add_solve(session, solve(1, 1000)).value();
    struct Case {
        std::string set;
        std::string error;
    };
    const std::string sid = std::to_string(id);
    // Matching is exact: 'Keyboard' is refused though 'keyboard' is what the store writes, and a
    // penalty of 1000 is not rounded or taken as none.
    for (const Case& c : {Case{"penalty = 1000", "solve " + sid + ": unreadable penalty: 1000"},
                          {"penalty = 1", "solve " + sid + ": unreadable penalty: 1"},
                          {"penalty = -7", "solve " + sid + ": unreadable penalty: -7"},
                          {"moves = 'R@-1'", "solve " + sid + ": unreadable moves: R@-1"},
                          {"moves = 'X@0'", "solve " + sid + ": unreadable moves: X@0"},
                          {"source = 'Keyboard'", "solve " + sid + ": unreadable source: Keyboard"},
                          {"scramble = 'R Q'", "solve " + sid + ": unreadable scramble: R Q"}}) {
        db.raw("UPDATE solves SET " + c.set + ";");
        const auto solves = Store::open(db.path()).value().solves(session);
        ASSERT_FALSE(solves.has_value()) << c.set;
        EXPECT_EQ(solves.error().format(), c.error);
        db.raw("UPDATE solves SET penalty = 2000, moves = '', source = 'keyboard', scramble = '';");
    }
    // The x'52' values are blobs. As text that byte is R, which would be a readable scramble, so
    // it is the column's type that is refused.
    for (const char* set : {"time_ms = -1", "time_ms = 4294967296", "inspection_ms = -3", "ended_at = 'x'",
                            "moves = x'52'", "scramble = x'52'"}) {
        db.raw(std::string("UPDATE solves SET ") + set + ";");
        const auto solves = store.solves(session);
        ASSERT_FALSE(solves.has_value()) << set;
        EXPECT_EQ(solves.error().kind, StoreError::Kind::Database) << set;
        EXPECT_TRUE(solves.error().format().starts_with("database: ")) << set;
        // All columns from the list above are restored together, or the next read could fail on
        // the value before it. The inspection time may be null.
        db.raw("UPDATE solves SET time_ms = 1, inspection_ms = NULL, ended_at = 1, moves = '', scramble = '';");
    }
    EXPECT_TRUE(store.solves(session).has_value());
}

}  // namespace
}  // namespace tarvolen

namespace tarvolen {
namespace {

TEST_F(StoreSolves, AWriteThatFailsHalfWayChangesNothing) {
    const auto session = store.create_session("Main", 1).value();
    // The times run from 1000 to 1004, so the trigger below refuses exactly one of the five
    // solves.
    for (int i = 0; i < 5; ++i) store.add_solve(session, solve(i, 1000 + i)).value();
    // The cascade meets a failing row in the middle of deleting the session's solves.
    db.raw("CREATE TRIGGER refuse BEFORE DELETE ON solves WHEN old.time_ms = 1003 "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Deleting the session also deletes its solves, and RAISE(ABORT) undoes the whole statement.
    // The session and all five solves must still be there, including those the cascade had already
    // removed.
    const auto deleted = store.delete_session(session);
    ASSERT_FALSE(deleted.has_value());
    EXPECT_EQ(deleted.error().format(), "database: refused");
    EXPECT_EQ(store.solves(session).value().size(), 5u);
    EXPECT_EQ(store.sessions().value().size(), 1u);
}

TEST_F(StoreSolves, AnAddedSolveSurvivesAKilledProcess) {
    const auto session = store.create_session("Main", 1).value();
    // The child reports through this pipe once its write has returned, so the parent does not kill
    // it too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child opens its own store, because an SQLite connection must not be used across a
        // fork. It also never returns from this block: running the fixture's destructors here
        // would act on the parent's database.
        auto own = Store::open(db.path());
        const bool added = own && own->add_solve(session, solve(42, 4242)).has_value();
        const char byte = added ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        pause();  // killed here, with the connection still open
        _exit(0);
    }
    char byte = 0;
    // Waits until the child has reported. Without this the kill could come before the solve was
    // written, and the test would fail by chance.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // SIGKILL cannot be caught, so the child's store is never closed in an orderly way. The wait
    // below makes sure the process is gone before the file is opened again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Checked only after the kill, because leaving the test earlier would leave the child paused
    // for good.
    ASSERT_EQ(byte, 'y');
    // Reads through a newly opened store, so the solve must come from the database and not from
    // anything an older connection held.
    const auto solves = Store::open(db.path()).value().solves(session).value();
    ASSERT_EQ(solves.size(), 1u);
    EXPECT_EQ(solves[0].time_ms, 4242u);
}

}  // namespace
}  // namespace tarvolen
