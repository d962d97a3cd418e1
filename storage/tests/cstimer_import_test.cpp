/*
 * Tests the csTimer import from the export's text to the stored rows. The CsTimerParse tests need
 * no database: they check how entries, session data and broken JSON are read, and which defects
 * cost one entry and which the whole export. The CsTimerImport tests pass parsed exports to a
 * store on a temporary database and check names, duplicates, statistics and the undoing of a
 * failed import. Where the store's own interface would hide a detail, they read or change the rows
 * with direct SQL.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cube-core/utf8.hpp"
#include "session/session_stats.hpp"
#include "storage/cstimer_import.hpp"
#include "storage/store.hpp"
#include "temp_db.hpp"

namespace tarvolen {
namespace {

using testing::TempDb;

// A failed parse is recorded with its message and yields an empty export, so the calling test goes
// on and its own size checks stop it.
CsTimerExport parse(std::string_view text) {
    auto parsed = parse_cstimer_export(text);
    EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().format());
    return parsed ? std::move(*parsed) : CsTimerExport{};
}

// The counterpart of parse() for texts that must be refused. An unexpected success gives "", which
// matches none of the expected messages. The failure output is cut to 80 characters because some
// of the texts are hundreds of thousands long.
std::string parse_error(std::string_view text) {
    auto parsed = parse_cstimer_export(text);
    EXPECT_FALSE(parsed.has_value()) << text.substr(0, 80);
    return parsed ? "" : parsed.error().format();
}


// A real export's layout: sessions keyed session1..N, and sessionData as a JSON text.
constexpr std::string_view real_export = R"json({
  "session1": [[[0, 11230], "R U R' U' F2", "", 1700000001, "moves data"],
               [[-1, 20500], "D L2 B'", "pop", 1700000002]],
  "session2": [[[0, 3100], "U R2 F", "", 1700000003]],
  "session3": [[[2000, 25000], "R U F", "", 1700000004]],
  "session4": [[[0, 95000], "B2 L", "", 1700000005]],
  "session5": [[[0, 14000], "", "", 1700000006]],
  "session6": [],
  "properties": {
    "sessionData": "{\"1\":{\"name\":\"Main\",\"opt\":{},\"rank\":3},\"2\":{\"name\":\"2x2\",\"opt\":{\"scrType\":\"222so\"},\"rank\":1},\"3\":{\"name\":\"OH\",\"opt\":{\"scrType\":\"333oh\"},\"rank\":2},\"4\":{\"name\":4,\"opt\":{\"scrType\":\"333bf\"},\"rank\":5},\"5\":{\"name\":\"typed\",\"opt\":{\"scrType\":\"input\"},\"rank\":4},\"6\":{\"name\":\"empty\",\"rank\":0}}",
    "useMilli": 1
  }
})json";

// The ranks put the sessions in the order empty (0), 2x2 (1), OH (2), Main (3), typed (4) and 4
// (5). The empty one is dropped without a trace and the 2x2 one is listed as skipped, which leaves
// four.
TEST(CsTimerParse, RealExportInRankOrder) {
    const CsTimerExport parsed = parse(real_export);
    std::vector<std::pair<std::string, std::string>> sessions;
    for (const auto& s : parsed.sessions)
        sessions.emplace_back(s.name, s.scr_type);
    // Main has no scrType and gets "333". The name of the fourth is the JSON number 4, not a text,
    // and becomes "Session 4".
    EXPECT_EQ(sessions,
              (std::vector<std::pair<std::string, std::string>>{
                  {"OH", "333oh"}, {"Main", "333"}, {"typed", "input"}, {"Session 4", "333bf"}}));
    EXPECT_EQ(parsed.skipped, (std::vector<SkippedSession>{{"2x2", "222so", 1}}));
    // One solve of OH, two of Main, one of typed and one of Session 4; the skipped 2x2 solve is
    // not counted.
    EXPECT_EQ(export_solve_count(parsed), 5u);

    const CsTimerSession& main = parsed.sessions[1];
    ASSERT_EQ(main.solves.size(), 2u);
    EXPECT_TRUE(main.problems.empty());
    EXPECT_EQ(format_moves(main.solves[0].scramble), "R U R' U' F2");
    EXPECT_EQ(main.solves[0].time_ms, 11230u);
    // The export gives seconds, the store keeps milliseconds.
    EXPECT_EQ(main.solves[0].ended_at, 1700000001000);
    // The penalty -1 stands for a DNF, and the time measured, 20500, is still part of the entry.
    EXPECT_EQ(main.solves[1].penalty, Penalty::Dnf);
    EXPECT_EQ(main.solves[1].comment, "pop");
    EXPECT_TRUE(parsed.sessions[2].solves[0].scramble.empty());
}

// Compares the whole solve, so a field the import should leave at its default is checked along
// with those it sets. The penalty of 2000 becomes PlusTwo and is not added to the time, which
// stays 12345.
TEST(CsTimerParse, EntryBecomesAnImportedSolve) {
    const auto parsed = parse(R"({"session1": [[[2000, 12345], "R U R' U'", "", 1700000000]]})");
    ASSERT_EQ(parsed.sessions.size(), 1u);
    NewSolve expected;
    expected.scramble = parse_moves("R U R' U'").value();
    expected.ended_at = 1700000000000;
    expected.time_ms = 12345;
    expected.penalty = Penalty::PlusTwo;
    expected.source = SolveSource::Import;
    EXPECT_EQ(parsed.sessions[0].solves, ImportedSolves{expected});
}

TEST(CsTimerParse, UnreadableEntriesBecomeProblems) {
    // Several numbers sit just outside their range: 9223372036854775808 is one more than a signed
    // 64-bit integer holds, and 4294967296 one more than an unsigned 32-bit one. The smallest
    // 64-bit value does fit, so it is reported as an unknown penalty and not as a missing one. A
    // number with a fraction, even 0.0, is not taken for an integer.
    const std::pair<const char*, const char*> cases[] = {
        {R"("R U")", "not a list"},
        {"{}", "not a list"},
        {"[]", "no time"},
        {"[5]", "no time"},
        {R"([[], "", "", 1])", "no penalty"},
        {R"([[0.0, 100], "", "", 1])", "no penalty"},
        {R"([[9223372036854775808, 100], "", "", 1])", "no penalty"},
        {R"([[1e30, 100], "", "", 1])", "no penalty"},
        {R"([[1000, 9000], "", "", 1])", "unknown penalty 1000"},
        {R"([[-9223372036854775808, 1], "", "", 1])", "unknown penalty -9223372036854775808"},
        {R"([[0], "", "", 1])", "no time"},
        {R"([[0, -1], "", "", 1])", "no time"},
        {R"([[0, 4294967296], "", "", 1])", "no time"},
        {R"([[0, 100.5], "", "", 1])", "no time"},
        {R"([[0, 100], "R X", "", 1])", "unreadable scramble: invalid move at 2 in R X"},
        {R"([[0, 100], "R U", ""])", "no date"},
        {R"([[0, 100], "R U", "", 1.5])", "no date"},
        {R"([[0, 100], "R U", "", "1700000000"])", "no date"},
        {R"([[0, 100], "R U", "", 9223372036854775807])", "no date"},  // times 1000 overflows
        {R"([[0, 100], "R U", "", -9223372036854776])", "no date"},
    };
    for (const auto& [entry, message] : cases) {
        // The entry under test follows a good one. That shows that a bad entry costs only itself,
        // and it is why each message says "solve 2": the numbers start at 1 and count unreadable
        // entries, too. The doubled braces are fmt's way to write single ones.
        const auto parsed =
            parse(fmt::format(R"({{"session1": [[[0, 1], "", "", 1], {}]}})", entry));
        ASSERT_EQ(parsed.sessions.size(), 1u) << entry;
        EXPECT_EQ(parsed.sessions[0].solves.size(), 1u) << entry;
        EXPECT_EQ(parsed.sessions[0].problems,
                  std::vector<std::string>{fmt::format("solve 2: {}", message)})
            << entry;
    }
}

// The limits that still fit, beside the ones refused above: the largest unsigned 32-bit time, and
// the dates furthest from zero whose product with 1000 stays within 64 bits.
TEST(CsTimerParse, LooseButReadableEntries) {
    const auto parsed = parse(R"({"session1": [
        [[-1, 4294967295], 5, 7, -9223372036854775],
        [[0, 0], "R  U\tF'", "ok", 9223372036854775, "extra"],
        [[0, 100, 3], "", "", 0]]})");
    ASSERT_EQ(parsed.sessions.size(), 1u);
    const auto& solves = parsed.sessions[0].solves;
    ASSERT_EQ(solves.size(), 3u);
    EXPECT_EQ(solves[0].time_ms, 4294967295u);
    EXPECT_EQ(solves[0].ended_at, -9223372036854775000);
    // The scramble was the number 5 and the comment the number 7; neither is a text, and both are
    // read as empty instead of making the entry a problem.
    EXPECT_TRUE(solves[0].scramble.empty());
    EXPECT_EQ(solves[0].comment, "");
    // Two spaces and a tab separate the moves in the text; written out again they are one space
    // apart. The entry's fifth element is ignored, as is the third number in the next entry's time
    // list.
    EXPECT_EQ(format_moves(solves[1].scramble), "R U F'");
    EXPECT_EQ(solves[1].ended_at, 9223372036854775000);
    EXPECT_EQ(solves[2].time_ms, 100u);
}

TEST(CsTimerParse, SessionKeysNamesAndRanks) {
    // Only "session" and digits make a session; equal ranks fall back to the number; a
    // rank that is no integer is replaced by the number.
    const auto parsed = parse(R"({
        "session": 5, "sessionX": 5, "session1x": 5, "session-1": 5, "session18446744073709551616": 5,
        "session+12": [[[0, 1], "", "", 1]],
        "session3": [[[0, 1], "", "", 1]],
        "session2": [[[0, 1], "", "", 1]],
        "session18446744073709551615": [[[0, 1], "", "", 1]],
        "session7": [[[0, 1], "", "", 1]],
        "properties": {"sessionData": "{\"3\": {\"rank\": 1, \"name\": 1.5}, \"2\": {\"rank\": 1, \"name\": null}, \"7\": {\"rank\": 2.0, \"name\": 70}, \"12\": {\"rank\": -4}}"}
    })");
    // The five keys with the value 5 must not be taken for sessions, for a session that is not a
    // list would refuse the whole export. One of them, 18446744073709551616, is one past the
    // largest unsigned 64-bit number.
    std::vector<std::string> names;
    for (const auto& s : parsed.sessions)
        names.push_back(s.name);
    // Session 12 comes from the key "session+12" and leads with rank -4. Sessions 2 and 3 share
    // rank 1, so 2 goes first; the name null gives "Session 2", and the name 1.5 gives "Session
    // 1.5". The rank 2.0 is no integer, so session 7 ranks as 7 under its name 70. The last one
    // has no data at all and ranks by its number.
    EXPECT_EQ(names, (std::vector<std::string>{"Session 12", "Session 2", "Session 1.5",
                                               "Session 70", "Session 18446744073709551615"}));
}

TEST(CsTimerParse, NoExportAtAll) {
    // Here a defect in the frame refuses everything, unlike a bad entry: the sessions of the
    // sessionData cases are readable, and still nothing is returned.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"("session1")", "not a JSON object"},
        {R"({"properties": {}})", "no sessions"},
        {R"({"session1": [[[0, 1], "", "", 1]], "properties": {"sessionData": 5}})",
         "sessionData is not a string"},
        {R"({"session1": [[[0, 1], "", "", 1]], "properties": {"sessionData": "[1]"}})",
         "sessionData is not an object"},
        {R"({"session1": [], "session2": {}})", "a session is not a list"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(parse_error(text), std::string("not a csTimer export: ") + message);
    // Without properties.sessionData, the session data play no part.
    EXPECT_EQ(parse(R"({"session1": [[[0, 1], "", "", 1]], "properties": 5})").sessions.size(), 1u);
    // An empty sessionData object is valid; the session then takes its name from its number.
    EXPECT_EQ(parse(R"({"session1": [[[0, 1], "", "", 1]], "properties": {"sessionData": "{}"}})")
                  .sessions[0]
                  .name,
              "Session 1");
}

// The texts are an empty one, a list closed by the wrong bracket, a byte that occurs in no UTF-8,
// a number too large for a double, a key cut within a character and an incomplete byte order mark.
TEST(CsTimerParse, BrokenJsonGivesTheReadersMessage) {
    for (const std::string& text :
         {std::string(""), std::string("{\"session1\": [}"), std::string("{\"a\": \"\xff\"}"),
          std::string("{\"a\": 1e400}"), std::string("{\"a\xc3\": 1}"), std::string("\xef\xbb")}) {
        const std::string message = parse_error(text);
        EXPECT_TRUE(message.starts_with("not a csTimer export: ")) << message;
        // The prefix alone would not tell the user what is wrong, so the reader's own words must
        // follow it.
        EXPECT_GT(message.size(), std::string_view("not a csTimer export: ").size()) << message;
        // A message may quote the input, and the input here is partly not UTF-8; the message has
        // to be valid all the same.
        EXPECT_TRUE(is_valid_utf8(message)) << message;
    }
    // sessionData is JSON within a JSON string and is parsed in a second pass, whose errors carry
    // the same prefix.
    EXPECT_TRUE(parse_error(R"({"session1": [], "properties": {"sessionData": "{\"1\":"}})")
                    .starts_with("not a csTimer export: parse error"));
}

// A reader that recurses without a limit would run out of stack on 200000 open brackets. Lists and
// objects are tried in turn, since both add a level.
TEST(CsTimerParse, DeepNestingIsRefused) {
    for (std::string open : {"[", "{\"a\":"}) {
        std::string text;
        for (int i = 0; i < 200000; ++i)
            text += open;
        EXPECT_EQ(parse_error(text), "not a csTimer export: nesting deeper than 256 levels");
    }
    // The outer document is shallow here: the nesting lies in the text of sessionData, so the
    // second pass needs the limit as well.
    std::string nested_data = R"({"session1": [], "properties": {"sessionData": ")";
    for (int i = 0; i < 100000; ++i)
        nested_data += "[";
    EXPECT_EQ(parse_error(nested_data + "\"}}"),
              "not a csTimer export: nesting deeper than 256 levels");
    // Nesting inside an entry's ignored elements is fine up to the limit.
    std::string deep = "1";
    // The root object, the session and the entry are three levels, so these 250 lists reach level
    // 253 of the 256 allowed.
    for (int i = 0; i < 250; ++i)
        deep = "[" + deep + "]";
    EXPECT_EQ(
        parse(R"({"session1": [[[0, 1], "", "", 1, )" + deep + "]]}").sessions[0].solves.size(),
        1u);
}

TEST(CsTimerParse, AKeyGivenTwiceKeepsItsLastValue) {
    // At the root, in properties, in sessionData and in a session's data alike.
    const auto parsed = parse(R"({
        "session1": 5,
        "session2": [[[0, 1], "R", "", 1]],
        "session1": [[[0, 2], "U", "first", 1], [[0, 3], "F", "", 1]],
        "properties": {"sessionData": 7},
        "properties": {"sessionData": "{\"1\": {\"name\": \"lost\"}}", "sessionData":
            "{\"1\": {\"name\": \"lost\", \"rank\": 0}, \"1\": {\"name\": \"Main\", \"name\": \"OH\", \"rank\": 9, \"opt\": {\"scrType\": \"222so\"}, \"opt\": {}}}"}
    })");
    // The first value of session1, the number 5, would have refused the export had it counted.
    ASSERT_EQ(parsed.sessions.size(), 2u);
    // Session 2 has no data and ranks as 2, session 1 has the rank 9 of its last record. With the
    // rank 0 of the record before, the order would be the other way round.
    EXPECT_EQ(parsed.sessions[0].name, "Session 2");
    EXPECT_EQ(parsed.sessions[1].name, "OH");
    // The last opt is empty, so the type falls back to "333". Had the first opt, 222so, been
    // merged in, the session would have been skipped.
    EXPECT_EQ(parsed.sessions[1].scr_type, "333");
    ASSERT_EQ(parsed.sessions[1].solves.size(), 2u);
    EXPECT_EQ(parsed.sessions[1].solves[0].comment, "first");
    // The last value wins when it is the worse one, too: a good list followed by an object is
    // refused.
    EXPECT_EQ(parse_error(R"({"session1": [], "session1": {}})"), "not a csTimer export: a session is not a list");
    EXPECT_EQ(parse_error(R"({"session1": [[[0, 1], "", "", 1]], "properties": {"sessionData": "{}", "sessionData": []}})"),
              "not a csTimer export: sessionData is not a string");
}

// Guards against fields that are cut short or carried over from one entry to the next, with texts
// too long for a string's inline buffer and a failing entry between good ones.
TEST(CsTimerParse, SolvesComeBackWhole) {
    // Long scrambles and comments, in and around entries that cannot be read.
    std::string long_scramble;
    for (int i = 0; i < 40; ++i) long_scramble += i % 2 ? "U' " : "R2 ";
    // Each move was added with a space behind it; the last space goes, so that the text equals
    // what format_moves writes.
    long_scramble.pop_back();
    const auto parsed = parse(fmt::format(R"({{"session1": [
        [[0, 1], "{0}", "a comment that is longer than a short string", 5],
        [[0, 2], "X"],
        [[-1, 3], "R U", "", 6],
        [[2000, 4], "{0} F", "é", 7]]}})",
                                          long_scramble));
    const auto& solves = parsed.sessions[0].solves;
    ASSERT_EQ(solves.size(), 3u);
    EXPECT_EQ(format_moves(solves[0].scramble), long_scramble);
    EXPECT_EQ(solves[0].comment, "a comment that is longer than a short string");
    EXPECT_EQ(format_moves(solves[1].scramble), "R U");
    EXPECT_EQ(solves[1].penalty, Penalty::Dnf);
    // The comment of the first solve must not show up here, after the unreadable entry between
    // them.
    EXPECT_EQ(solves[1].comment, "");
    EXPECT_EQ(format_moves(solves[2].scramble), long_scramble + " F");
    EXPECT_EQ(solves[2].comment, "é");
    EXPECT_EQ(solves[2].ended_at, 7000);
    // The second entry lacks a date as well, but the scramble is looked at first and gives the
    // only message.
    EXPECT_EQ(parsed.sessions[0].problems,
              std::vector<std::string>{"solve 2: unreadable scramble: invalid move at 0 in X"});
}

TEST(CsTimerNames, UniqueSessionName) {
    const std::set<std::string, std::less<>> taken{"Main", "Main (csTimer)", "OH (csTimer)",
                                                   "main"};
    // "Main" and "Main (csTimer)" are both taken, so the counter starts, and it starts at 2.
    EXPECT_EQ(unique_session_name("Main", taken), "Main (csTimer 2)");
    // A free name stays as it is, even when its suffixed form is taken.
    EXPECT_EQ(unique_session_name("OH", taken), "OH");
    // Names are compared with their case: MAIN is free beside Main and main, while main itself is
    // taken.
    EXPECT_EQ(unique_session_name("MAIN", taken), "MAIN");
    EXPECT_EQ(unique_session_name("main", taken), "main (csTimer)");
}

// The members' order matters: the store opens the path of db while it is initialised, and it is
// destroyed before db.
class CsTimerImport : public ::testing::Test {
  protected:
    TempDb db;
    Store store = Store::open(db.path()).value();

    // Parses and imports in one step. A failure is recorded and gives an empty report, so a test
    // that goes on to index its sessions should check their number first.
    ImportReport import(std::string_view text, std::int64_t created_at = 42) {
        auto report = store.import_cstimer(parse(text), created_at);
        EXPECT_TRUE(report.has_value()) << (report ? "" : report.error().format());
        return report ? std::move(*report) : ImportReport{};
    }

    std::vector<std::string> session_names() {
        std::vector<std::string> names;
        const auto sessions = store.sessions().value();
        for (const Session& s : sessions)
            names.push_back(s.name);
        return names;
    }
};

// The time 1234 passed to the import becomes the creation time of each new session; the solves
// keep their own dates from the export.
TEST_F(CsTimerImport, StoresSessionsAndSolves) {
    const auto report = import(real_export, 1234);
    ASSERT_EQ(report.sessions.size(), 4u);
    EXPECT_EQ(report.duplicates, 0u);
    EXPECT_EQ(imported_solve_count(report), 5u);
    EXPECT_EQ(session_names(), (std::vector<std::string>{"OH", "Main", "typed", "Session 4"}));
    const auto sessions = store.sessions().value();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_EQ(sessions[i].created_at, 1234);
        // The report lists the sessions in the order in which the store returns them, so the two
        // can be compared by index.
        EXPECT_EQ(sessions[i].id, report.sessions[i].id);
        EXPECT_EQ(sessions[i].name, report.sessions[i].name);
    }
    EXPECT_EQ(report.sessions[1].solves, 2u);
    const auto main = store.solves(report.sessions[1].id).value();
    ASSERT_EQ(main.size(), 2u);
    // Only the NewSolve part is compared, since the parsed solve has nothing to set against what a
    // stored one adds to it.
    EXPECT_EQ(static_cast<const NewSolve&>(main[1]), parse(real_export).sessions[1].solves[1]);
    EXPECT_EQ(db.query("SELECT source FROM solves LIMIT 1"), "import");

    // The second import of the same file finds every solve stored and creates nothing.
    const auto again = import(real_export);
    EXPECT_TRUE(again.sessions.empty());
    // Five and not six: the solve of the skipped 2x2 session never reaches the store.
    EXPECT_EQ(again.duplicates, 5u);
    EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "5");
    EXPECT_EQ(session_names().size(), 4u);
}

// The imported sessions, read back as the Timer page reads them, give the same figures
// through the kept statistics as through the functions that recompute from the list.
TEST_F(CsTimerImport, ImportedSessionsGiveTheSameStatistics) {
    import(real_export);
    std::vector<std::vector<SolveTime>> lists;
    const auto sessions = store.sessions().value();
    for (const Session& session : sessions) {
        lists.emplace_back();
        const auto solves = store.solves(session.id).value();
        for (const StoredSolve& solve : solves)
            lists.back().push_back(solve_result(solve.time_ms, solve.penalty));
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Records are judged against the best of all the other sessions, so for each session both
        // ways gather these bests from the lists of the rest, leaving out its own.
        WindowValues others{}, kept_others{};
        for (std::size_t j = 0; j < lists.size(); ++j) {
            if (j == i) continue;
            others = better_of(others, window_bests(lists[j]));
            kept_others = better_of(kept_others, SessionStats(lists[j]).bests());
        }
        EXPECT_EQ(kept_others, others);
        const SessionStats stats(lists[i]);
        EXPECT_EQ(stats.window_stats(), window_stats(lists[i])) << i;
        EXPECT_EQ(stats.new_records(others), new_records(lists[i], others)) << i;
        EXPECT_EQ(stats.mean_time(), mean_time(lists[i])) << i;
        EXPECT_EQ(stats.standard_deviation(), standard_deviation(lists[i])) << i;
    }
}

// The file holds two sessions named OH. The second must see the name the first has just taken in
// the same import, not only the names stored before it.
TEST_F(CsTimerImport, NamesDoNotClash) {
    store.create_session("Main", 1).value();
    store.create_session("Main (csTimer)", 1).value();
    const auto report =
        import(R"({"session1": [[[0, 1], "", "", 1]], "session2": [[[0, 2], "", "", 2]],
        "session3": [[[0, 3], "", "", 3]],
        "properties": {"sessionData": "{\"1\": {\"name\": \"Main\"}, \"2\": {\"name\": \"OH\"}, \"3\": {\"name\": \"OH\"}}"}})");
    EXPECT_EQ(session_names(),
              (std::vector<std::string>{"Main", "Main (csTimer)", "Main (csTimer 2)", "OH",
                                        "OH (csTimer)"}));
    // The report gives the name that was stored, not the one in the file.
    EXPECT_EQ(report.sessions[0].name, "Main (csTimer 2)");
}

TEST_F(CsTimerImport, DuplicateTest) {
    // Stored before: same end time, time and scramble, other penalty and comment.
    const auto existing = store.create_session("Old", 1).value();
    // The import's first entry differs from this solve in its penalty, its comment and the double
    // space in "R  U". It still has to match, so scrambles are compared as moves written out and
    // not as the file spells them.
    NewSolve old;
    old.scramble = parse_moves("R U").value();
    old.ended_at = 5000;
    old.time_ms = 900;
    old.comment = "mine";
    store.add_solve(existing, old).value();

    const auto report = import(R"({
        "session1": [[[2000, 900], "R  U", "", 5], [[0, 901], "R U", "", 5], [[0, 7], "F", "", 6], [[0, 7], "F", "x", 6]],
        "session2": [[[0, 7], "F", "", 6], [[0, 8], "", "", 9]],
        "session3": [[[0, 900], "R U", "", 5], "bad"],
        "session4": ["bad"]})");
    // session1: the first entry is stored already; two equal entries of one session are both
    // kept. session2: its first solve came in with session1. session3 brings nothing new.
    EXPECT_EQ(report.duplicates, 3u);
    // Session 3 holds one duplicate and one unreadable entry, session 4 only an unreadable one.
    // Neither has a new solve, so neither is created.
    ASSERT_EQ(report.sessions.size(), 2u);
    EXPECT_EQ(report.sessions[0].solves, 3u);
    EXPECT_EQ(report.sessions[1].solves, 1u);
    EXPECT_EQ(session_names(), (std::vector<std::string>{"Old", "Session 1", "Session 2"}));
    EXPECT_EQ(store.solves(report.sessions[1].id).value()[0].time_ms, 8u);
}

TEST_F(CsTimerImport, StoredRowsOfOtherTypesMatchNothing) {
    const auto existing = store.create_session("Old", 1).value();
    // Direct SQL puts in values the store's own functions would not write: a fractional end time,
    // a scramble as a blob with the one byte of "R", and a time given as text. The import has to
    // read past them without failing.
    db.raw(
        "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
        "VALUES "
        "(" +
        std::to_string(existing) +
        ", 5000.5, 'R', 900, 0, '', 'import'), "
        "(" +
        std::to_string(existing) +
        ", 6000, X'52', 900, 0, '', 'import'), "
        "(" +
        std::to_string(existing) + ", 7000, 'R', '900', 0, '', 'import')");
    const auto report = import(R"({"session1": [[[0, 900], "R", "", 6], [[0, 900], "R", "", 7]]})");
    // A blob never equals a text; '900' was stored as the integer 900 by the column's affinity.
    EXPECT_EQ(report.duplicates, 1u);
    // The entry dated 6 meets the blob row, does not match it and is stored; the one dated 7 is
    // the duplicate.
    EXPECT_EQ(imported_solve_count(report), 1u);
}

TEST_F(CsTimerImport, AFailureUndoesTheWholeImport) {
    store.create_session("Old", 1).value();
    // The trigger refuses just the solve of the second session, so the failure comes when there is
    // already something to undo.
    db.raw(
        "CREATE TRIGGER refuse BEFORE INSERT ON solves WHEN NEW.time_ms = 666 BEGIN SELECT "
        "RAISE(ABORT, 'refused'); END");
    const auto parsed = parse(
        R"({"session1": [[[0, 1], "", "", 1], [[0, 2], "", "", 2]], "session2": [[[0, 666], "", "", 3]]})");
    const auto report = store.import_cstimer(parsed, 1);
    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(report.error().format(), "database: refused");
    // The session made before the import stays; both imported ones are gone, the complete first
    // one included.
    EXPECT_EQ(session_names(), std::vector<std::string>{"Old"});
    EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "0");
    // The store stays usable and no transaction is left open.
    db.raw("DROP TRIGGER refuse");
    // The same parsed export goes in once the trigger is dropped, with both sessions new: nothing
    // of the failed attempt counts as a duplicate.
    EXPECT_EQ(store.import_cstimer(parsed, 1).value().sessions.size(), 2u);
}

// What runs before the commit reads the import, and its failure, a cancel among them, undoes
// the import like any other.
TEST_F(CsTimerImport, TheReadBackSeesTheImportAndItsFailureUndoesIt) {
    const auto parsed = parse(R"({"session1": [[[0, 1], "R", "", 1], [[0, 2], "U", "", 2]]})");
    std::size_t read = 0;
    // The callback receives the finished report and reads through the same store, which is how it
    // can see rows that are not committed yet.
    const auto report = store.import_cstimer(parsed, 1, nullptr, [&](const ImportReport& made) -> StoreResult<void> {
        auto solves = store.solves(made.sessions.at(0).id);
        if (!solves) return std::unexpected(solves.error());
        read = solves->size();
        return {};
    });
    ASSERT_TRUE(report.has_value()) << report.error().format();
    EXPECT_EQ(read, 2u);
    // Without this the next imports would find both solves stored and create no session, and the
    // checks for an empty database below could not hold.
    db.raw("DELETE FROM solves; DELETE FROM sessions");

    ImportProgress progress;
    struct Case {
        const char* what;
        std::function<StoreResult<void>()> read_back;
        StoreError::Kind kind;
    };
    // The second case reports success but sets cancel while it runs, so the import has to look at
    // the flag once more between the callback and the commit.
    const Case cases[] = {
        {"failed", [] { return StoreResult<void>(std::unexpected(StoreError::not_found("it"))); },
         StoreError::Kind::NotFound},
        {"cancelled",
         [&] {
             progress.cancel = true;
             return StoreResult<void>{};
         },
         StoreError::Kind::Cancelled},
    };
    for (const Case& c : cases) {
        // The progress object is shared by the cases, and a cancel left over from one would end
        // the next for the wrong reason.
        progress.cancel = false;
        const auto undone = store.import_cstimer(parsed, 1, &progress, [&](const ImportReport&) { return c.read_back(); });
        ASSERT_FALSE(undone.has_value()) << c.what;
        EXPECT_EQ(undone.error().kind, c.kind) << c.what;
        EXPECT_TRUE(session_names().empty()) << c.what;
        EXPECT_EQ(db.query("SELECT count(*) FROM solves"), "0") << c.what;
    }
}

}  // namespace
}  // namespace tarvolen
