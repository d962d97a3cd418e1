/*
 * Checks how a Store keeps drill selections, drill results and recognitions for each case kind.
 * The tests write typed values through the Store, then look at the stored text with the temporary
 * database's query, or spoil it with raw and read it back through the same Store. Reads are
 * expected to keep the kinds apart, to come back in time order, and to give an error in place of a
 * list when a row cannot be read.
 */
#include <gtest/gtest.h>

#include "storage/drill_records.hpp"
#include "storage/store.hpp"
#include "storage/timed_moves_text.hpp"
#include "temp_db.hpp"
#include "trainer/drill_result.hpp"

namespace tarvolen {
namespace {

using testing::TempDb;

// Gives each test a database and a Store of its own. The members depend on their order: store
// opens the path of db, so db must be built first, and it is destroyed last, once the store is
// gone.
class DrillStore : public ::testing::Test {
  protected:
    TempDb db;
    Store store = Store::open(db.path()).value();

    // A read that succeeds by mistake is recorded as a failure and gives an empty text, because
    // calling error() on a result that holds a value is not allowed.
    std::string error_of_selection(CaseKind kind) {
        auto read = store.drill_selection(kind);
        EXPECT_FALSE(read.has_value());
        return read ? "" : read.error().format();
    }
};

TEST_F(DrillStore, SelectionsPerKind) {
    // A kind that was never saved reads as nullopt, while one saved with no cases reads as an
    // empty list. Callers can tell the two apart, so a change must not merge them.
    EXPECT_EQ(store.drill_selection(CaseKind::Oll).value(), std::nullopt);
    ASSERT_TRUE(store.save_drill_selection(CaseKind::Oll, {}).has_value());
    EXPECT_EQ(db.query("SELECT cases FROM drill_selections WHERE kind = 'oll'"), "");
    EXPECT_EQ(store.drill_selection(CaseKind::Oll).value(), std::vector<Case>{});

    const std::vector<Case> plls{Case::pll("T"), Case::pll("Ua"), Case::pll("T")};
    // A second save for the same kind replaces the first: Y is gone and one row remains. The list
    // is kept as given, with its order and the repeated T.
    ASSERT_TRUE(store.save_drill_selection(CaseKind::Pll, {Case::pll("Y")}).has_value());
    ASSERT_TRUE(store.save_drill_selection(CaseKind::Pll, plls).has_value());
    EXPECT_EQ(db.query("SELECT count(*) FROM drill_selections WHERE kind = 'pll'"), "1");
    EXPECT_EQ(db.query("SELECT cases FROM drill_selections WHERE kind = 'pll'"), "T Ua T");
    EXPECT_EQ(store.drill_selection(CaseKind::Pll).value(), plls);
    ASSERT_TRUE(store.save_drill_selection(CaseKind::Cross, {Case::cross(4), Case::cross(8)}));
    EXPECT_EQ(store.drill_selection(CaseKind::Cross).value(),
              (std::vector<Case>{Case::cross(4), Case::cross(8)}));
    // Saving the other two kinds has left the empty oll selection as it was.
    EXPECT_EQ(store.drill_selection(CaseKind::Oll).value(), std::vector<Case>{});
}

TEST_F(DrillStore, StoredSelectionTexts) {
    // Case names may be parted by runs of spaces, tabs or the wide space U+3000, also at either
    // end, so the first text reads as 1, 2 and 21.
    db.raw(
        "INSERT INTO drill_selections VALUES ('oll', ' 1 2  21\t\u3000'), ('pll', 'T t'), "
        "('cross', '1 9')");
    EXPECT_EQ(store.drill_selection(CaseKind::Oll).value(),
              (std::vector<Case>{Case::oll(1), Case::oll(2), Case::oll(21)}));
    // Names are matched with their letter case: T is read, and t is the word the error names. One
    // bad word fails the whole selection.
    EXPECT_EQ(error_of_selection(CaseKind::Pll), "the pll selection holds an unknown case: t");
    EXPECT_EQ(error_of_selection(CaseKind::Cross), "the cross selection holds an unknown case: 9");
    // Both x and 58 are unknown for oll, and the error names the first of them. The failed read
    // also leaves the stored text alone, as the last query shows.
    db.raw("UPDATE drill_selections SET cases = '1 x 58' WHERE kind = 'oll'");
    EXPECT_EQ(error_of_selection(CaseKind::Oll), "the oll selection holds an unknown case: x");
    EXPECT_EQ(db.query("SELECT cases FROM drill_selections WHERE kind = 'oll'"), "1 x 58");
}

TEST_F(DrillStore, DrillsRoundTripByKind) {
    const DrillResult done{decode_timed_moves("R@0 U'@180").value(), 900, 2100, Case::pll("Ua"),
                           false};
    const DrillResult skipped{{}, std::nullopt, std::nullopt, Case::pll("T"), true};
    const DrillResult oll{{}, 500, std::nullopt, Case::oll(27), true};
    // Added out of time order on purpose: 2000, 1000, then 2000 again. The list must come back by
    // time, and the two drills at 2000 in the order they were added, so early, late, tie.
    const auto late = store.add_drill(done, 2000, "GAN12 ui").value();
    const auto early = store.add_drill(skipped, 1000, std::nullopt).value();
    const auto tie = store.add_drill(done, 2000, std::nullopt).value();
    const auto other = store.add_drill(oll, 1500, std::nullopt).value();
    // In SQL, joining a null with || makes the whole result null, so the two times that may be
    // missing go through ifnull.
    EXPECT_EQ(db.query("SELECT kind || ' ' || case_name || ' ' || skipped || ' ' || "
                       "ifnull(recognition_ms, 'null') || ' ' || ifnull(execution_ms, 'null') || "
                       "' [' || moves || ']' FROM drills WHERE id = " +
                       std::to_string(early)),
              "pll T 1 null null []");

    const auto plls = store.drills(CaseKind::Pll).value();
    EXPECT_EQ(plls, (std::vector<StoredDrill>{
                        {early, Case::pll("T"), 1000, std::nullopt, std::nullopt, true, {}, {}},
                        {late, Case::pll("Ua"), 2000, 900, 2100, false, done.moves, "GAN12 ui"},
                        {tie, Case::pll("Ua"), 2000, 900, 2100, false, done.moves, {}}}));
    const auto olls = store.drills(CaseKind::Oll).value();
    // An assert, not an expect, since olls[0] below would read past the end of an empty list.
    ASSERT_EQ(olls.size(), 1u);
    EXPECT_EQ(olls[0].id, other);
    EXPECT_EQ(olls[0].recognition_ms, 500u);
    EXPECT_TRUE(store.drills(CaseKind::Cross).value().empty());
}

TEST_F(DrillStore, UnreadableDrillRows) {
    const DrillResult result{{}, 1, 2, Case::oll(5), false};
    const auto id = std::to_string(store.add_drill(result, 1, std::nullopt).value());
    // Text that does not parse names the drill and the column, while a number out of range or of
    // the wrong type comes back as a database error. T is a good name for pll but not in this oll
    // row, and 4294967296 is one more than 32 bits hold.
    const std::pair<std::string, std::string> cases[] = {
        {"case_name = '58'", "drill " + id + ": unreadable case: 58"},
        {"case_name = 'T'", "drill " + id + ": unreadable case: T"},
        {"moves = 'R@0 U'", "drill " + id + ": unreadable moves: R@0 U"},
        {"recognition_ms = -1", "database: "},
        {"execution_ms = 4294967296", "database: "},
        {"skipped = 'yes'", "database: "},
    };
    for (const auto& [change, message] : cases) {
        db.raw("UPDATE drills SET " + change + " WHERE id = " + id);
        auto read = store.drills(CaseKind::Oll);
        ASSERT_FALSE(read.has_value()) << change;
        EXPECT_TRUE(read.error().format().starts_with(message)) << read.error().format();
        // Puts the whole row back, so that the next change is the only thing wrong with it and the
        // error can come from nothing else.
        db.raw(
            "UPDATE drills SET case_name = '5', moves = '', recognition_ms = 1, "
            "execution_ms = 2, skipped = 0 WHERE id = " +
            id);
    }
    // The flag need not be 0 or 1: 7 reads as true, though the text 'yes' above is refused.
    db.raw("UPDATE drills SET skipped = 7 WHERE id = " + id);
    EXPECT_TRUE(store.drills(CaseKind::Oll).value()[0].skipped);
}

TEST_F(DrillStore, Recognitions) {
    // The later recognition is added first, so the expected order a, b shows sorting by time (100,
    // then 200) and not by id. The pll one carries 4294967295, the largest 32-bit time.
    const auto b = store.add_recognition(Case::oll(27), Case::oll(26), 1500, 200).value();
    const auto a = store.add_recognition(Case::oll(1), Case::oll(1), 800, 100).value();
    const auto p = store.add_recognition(Case::pll("Ga"), Case::pll("Gb"), 4294967295u, 50).value();
    EXPECT_EQ(store.recognitions(CaseKind::Oll).value(),
              (std::vector<StoredRecognition>{{a, Case::oll(1), Case::oll(1), 100, 800},
                                              {b, Case::oll(27), Case::oll(26), 200, 1500}}));
    EXPECT_EQ(
        store.recognitions(CaseKind::Pll).value(),
        (std::vector<StoredRecognition>{{p, Case::pll("Ga"), Case::pll("Gb"), 50, 4294967295u}}));
    EXPECT_TRUE(store.recognitions(CaseKind::Cross).value().empty());

    db.raw("UPDATE recognitions SET answer = 'T' WHERE id = " + std::to_string(a));
    EXPECT_EQ(store.recognitions(CaseKind::Oll).error().format(),
              "recognition " + std::to_string(a) + ": unreadable answer: T");
    // The answer is mended in the same statement that spoils the case, so the error can only be
    // about case_name.
    db.raw("UPDATE recognitions SET answer = '1', case_name = '0' WHERE id = " + std::to_string(a));
    EXPECT_EQ(store.recognitions(CaseKind::Oll).error().format(),
              "recognition " + std::to_string(a) + ": unreadable case: 0");
    db.raw("UPDATE recognitions SET case_name = '1', time_ms = -5 WHERE id = " + std::to_string(a));
    EXPECT_TRUE(store.recognitions(CaseKind::Oll).error().format().starts_with("database: "));
}

// EXPECT_DEATH runs its statement in a child process and matches the message against what the
// child wrote to stderr, so the test goes on after each one. A single foreign case is enough, even
// behind a valid one, and a recognition's answer must be of the same kind as its case.
TEST_F(DrillStore, CasesOfAnotherKindAreAProgrammingError) {
    EXPECT_DEATH((void)store.save_drill_selection(CaseKind::Oll, {Case::oll(3), Case::pll("T")}),
                 "a OLL selection holds only its own cases");
    EXPECT_DEATH((void)store.save_drill_selection(CaseKind::Cross, {Case::oll(3)}),
                 "a Cross selection holds only its own cases");
    EXPECT_DEATH((void)store.add_recognition(Case::oll(21), Case::pll("H"), 1, 1),
                 "a case is named from its own set");
    EXPECT_EQ(db.query("SELECT count(*) FROM drill_selections"), "0");
}

}  // namespace
}  // namespace tarvolen
