/*
 * Checks what user actions do to the timing page, its confirm dialogs and the database behind
 * them. A typical test stores sessions, opens a TimingPage on the same file, gives it an action
 * through handle or UI events through take_events, and compares the page's rows and status with
 * the answers of raw SQL. Failures are provoked by triggers or by rows changed behind the page's
 * back, and probes reach state the page and the statistics view do not offer for writing. Order
 * matters: sessions are stored before the page opens, a dialog is built into the Ui before events
 * can name its widgets, and wait_for_import comes before an import's results are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/statistics/statistics_view.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/timing/count_noun.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using ::testing::HasSubstr;
namespace ta = timing_action;

// Adds stored sessions and provoked write failures to the inherited fixture, whose db is the
// default database. Tests that loop over cases pass their own TempDb to open_with, so that one
// case's deletions do not reach the next.
struct ActionsFixture : TimingFixture {
    // Sessions of the given names, each with solves of the given times, before the page opens.
    // In `where` instead of the fixture's database when given.
    TimingPage open_with(std::initializer_list<std::pair<std::string_view, std::initializer_list<std::uint32_t>>> made,
                         const TempDb* where = nullptr) {
        const std::string path = (where ? *where : db).path();
        {
            // The inner block destroys this store before the page opens the same file, so setup
            // and page do not hold it at the same time.
            Store store = Store::open(path).value();
            for (const auto& [name, times] : made) add_session(store, name, times);
        }
        return TimingPage::open(path, sources()).value();
    }
    std::vector<std::string> names(const TimingPage& page) const {
        std::vector<std::string> out;
        // Keeps the page's order, so a position in the result can be compared with current_index.
        for (const Session& s : page.sessions()) out.push_back(s.name);
        return out;
    }
    // Any write to the table fails, so a store call shows up in `status`.
    void refuse_writes(std::string_view table) {
        // A string_view cannot be joined to a literal with +, so the table name becomes a string
        // first.
        const std::string t(table);
        // One trigger guards UPDATE and one DELETE; inserts still pass. RAISE(ABORT) undoes the
        // statement and reports 'refused', the word the tests look for in the status. The trigger
        // names contain the table, so both tables can be guarded in one database, but a second
        // call for the same table would fail because the triggers exist.
        db.raw("CREATE TRIGGER refuse_update_" + t + " BEFORE UPDATE ON " + t +
               " BEGIN SELECT RAISE(ABORT, 'refused'); END; CREATE TRIGGER refuse_delete_" + t +
               " BEFORE DELETE ON " + t + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
};

TEST(CountNoun, SingularOnlyForOne) {
    EXPECT_EQ(count_noun(1, "solve"), "1 solve");
    EXPECT_EQ(count_noun(3, "solve"), "3 solves");
    // Zero takes the plural, so the singular depends on exactly 1 and not on "at most 1".
    EXPECT_EQ(count_noun(0, "session"), "0 sessions");
}

TEST_F(ActionsFixture, NewSessionIsNumberedByTheCountAndBecomesCurrent) {
    // Three sessions exist, so the new one is numbered 3 + 1 = 4, although "Session 4" is taken.
    // Names may repeat; the number comes from the count, not from the names in use.
    TimingPage page = open_with({{"A", {}}, {"Session 4", {9'000}}, {"C", {}}});
    page.handle(ta::NewSession{}, std::nullopt);
    EXPECT_EQ(names(page), (std::vector<std::string>{"A", "Session 4", "C", "Session 4"}));
    EXPECT_EQ(page.current_index(), 3u);
    // The older "Session 4" holds a solve, so an empty list shows that the new session is open and
    // not its namesake.
    EXPECT_TRUE(page.solves().empty());
    EXPECT_EQ(page.session_chooser().select.options.size(), 4u);
    EXPECT_EQ(page.session_chooser().select.selected, 3u);
    EXPECT_FALSE(page.status());
    EXPECT_EQ(page.current_session().created_at, wall_ms());
}

TEST_F(ActionsFixture, RenameStoresTheTrimmedNameAndSkipsBlanksAndTheSameName) {
    TimingPage page = open_with({{"Old", {}}});
    page.handle(ta::RenameSession{"  Cubes  "}, std::nullopt);
    EXPECT_EQ(page.current_session().name, "Cubes");
    EXPECT_EQ(page.session_chooser().select.options, std::vector<std::string>{"Cubes"});
    EXPECT_EQ(db.query("SELECT name FROM sessions"), "Cubes");

    // From here an update that reaches the session's row aborts and sets the status, so an empty
    // status below means that no write was tried.
    refuse_writes("sessions");
    // " Cubes\t" becomes "Cubes" before it is compared with the current name, so it counts as
    // unchanged; blanks trim down to nothing and are skipped too.
    for (std::string_view name : {"   ", "", "Cubes", " Cubes\t"}) {
        page.handle(ta::RenameSession{std::string(name)}, std::nullopt);
        // The streamed message is evaluated only when the check fails, which is when the status
        // holds a value to dereference.
        EXPECT_FALSE(page.status()) << name << ": " << *page.status();
        EXPECT_EQ(page.current_session().name, "Cubes");
    }
    // The store refusing a real change keeps the old name.
    page.handle(ta::RenameSession{"New"}, std::nullopt);
    EXPECT_THAT(page.status().value_or(""), HasSubstr("refused"));
    EXPECT_EQ(page.current_session().name, "Cubes");
}

TEST_F(ActionsFixture, DeletingASessionMakesTheNeighbourCurrent) {
    struct Case {
        std::size_t deleted;
        std::vector<std::string> left;
        std::string current;
    };
    // The session before the deleted one becomes current, or the new first one when there is none
    // before. Deleting index 2 opens index 1 (B), deleting 1 opens 0 (A), and deleting 0 stays at
    // 0, where B has moved up.
    for (const Case& c : {Case{0, {"B", "C"}, "B"}, Case{2, {"A", "B"}, "B"}, Case{1, {"A", "C"}, "A"}}) {
        const TempDb fresh;
        TimingPage page = open_with({{"A", {1'000}}, {"B", {2'000}}, {"C", {3'000}}}, &fresh);
        ASSERT_TRUE(page.select_session(c.deleted));
        // Read after select_session, so the later comparison measures the deletion alone.
        const std::uint64_t revision = page.revision();
        page.handle(ta::DeleteSession{}, std::nullopt);
        EXPECT_EQ(names(page), c.left) << c.deleted;
        EXPECT_EQ(page.current_session().name, c.current) << c.deleted;
        ASSERT_EQ(page.solves().size(), 1u);
        // The solves must belong to the neighbour, not just its name: A holds 1,000 and B 2,000,
        // and C is not left current in these cases.
        EXPECT_EQ(page.solves()[0].time_ms, c.current == "A" ? 1'000u : 2'000u);
        EXPECT_GT(page.revision(), revision);
        // The session's solve goes with it: three solves less one leaves two.
        EXPECT_EQ(fresh.query("SELECT COUNT(*) FROM solves"), "2");
    }
}

TEST_F(ActionsFixture, TheOnlySessionIsNeverDeleted) {
    TimingPage page = open_with({{"Only", {1'000}}});
    page.handle(ta::DeleteSession{}, std::nullopt);
    EXPECT_EQ(names(page), std::vector<std::string>{"Only"});
    EXPECT_EQ(page.solves().size(), 1u);
    EXPECT_EQ(page.revision(), 1u);
}

TEST_F(ActionsFixture, DeletingTheLastSessionKeepsCurrentInRangeWhenTheNextCannotBeRead) {
    TimingPage page = open_with({{"A", {1'000}}, {"B", {2'000}}, {"C", {3'000}}});
    // A page opens on the last session, here C, so the deletion below needs no selection first.
    ASSERT_EQ(page.current_index(), 2u);
    // Spoils B's solve only after the page has opened, so the failure appears when the deletion of
    // C makes the page read B.
    db.raw("UPDATE solves SET scramble = 'Q' WHERE time_ms = 2000");
    page.handle(ta::DeleteSession{}, std::nullopt);
    EXPECT_EQ(names(page), (std::vector<std::string>{"A", "B"}));
    // C is already gone when reading B fails. An index left at 2 would point past the two
    // remaining sessions.
    EXPECT_EQ(page.current_index(), 1u);
    // Neither C's old rows nor a part of B's may remain under B's name; the status tells why the
    // list is empty.
    EXPECT_TRUE(page.solves().empty());
    EXPECT_THAT(page.status().value_or(""), HasSubstr("unreadable scramble: Q"));
    EXPECT_EQ(page.session_chooser().select.selected, 1u);
    EXPECT_EQ(page.current_session().name, "B");
}

TEST_F(ActionsFixture, InspectionGoesToTheStoreTheSessionAndTheTimer) {
    TimingPage page = open_with({{"A", {}}});
    page.handle(ta::SetInspection{true}, std::nullopt);
    EXPECT_TRUE(page.current_session().inspection);
    // std::get throws if the page is in another phase, so this also requires that a KeyTimer is
    // active.
    EXPECT_TRUE(std::get<KeyTimer>(page.phase()).inspection());
    EXPECT_EQ(db.query("SELECT inspection FROM sessions"), "1");

    refuse_writes("sessions");
    page.handle(ta::SetInspection{false}, std::nullopt);
    // The store is asked first. When it refuses, session and timer both keep the old setting and
    // so still agree with the database.
    EXPECT_TRUE(page.current_session().inspection);
    EXPECT_TRUE(std::get<KeyTimer>(page.phase()).inspection());
    EXPECT_THAT(page.status().value_or(""), HasSubstr("database: refused"));
}

TEST_F(ActionsFixture, PenaltyCommentAndDeletionChangeTheRowAfterTheStore) {
    TimingPage page = open_with({{"A", {10'000, 12'000}}});
    const std::int64_t first = page.solves()[0].id;
    // The penalty leaves time_ms alone and counts in the effective time: 10,000 + 2,000 = 12,000.
    // The mean is then (12,000 + 12,000) / 2 = 12,000, where without the penalty it would be
    // 11,000.
    page.handle(ta::SetPenalty{first, Penalty::PlusTwo}, std::nullopt);
    EXPECT_EQ(effective_time(page.solves()[0]), SolveTime::time(12'000));
    EXPECT_EQ(page.stats().mean_time(), 12'000u);
    EXPECT_EQ(db.query("SELECT penalty FROM solves WHERE id = " + std::to_string(first)), "2000");

    // The quote would end a string literal if the comment were pasted into SQL, so reading it back
    // unchanged shows that it is handled as data. The leading spaces stay as well, unlike those of
    // a session name.
    page.handle(ta::SetComment{"  fast ' OR 1=1 --", first}, std::nullopt);
    EXPECT_EQ(page.solves()[0].comment, "  fast ' OR 1=1 --");
    EXPECT_EQ(db.query("SELECT comment FROM solves WHERE id = " + std::to_string(first)), "  fast ' OR 1=1 --");

    // Marks the solve as shown, so that the check after the deletion can tell that the page lets
    // go of a row that no longer exists.
    TimingPageProbe{page}.shown_solve() = first;
    page.handle(ta::DeleteSolve{first}, std::nullopt);
    ASSERT_EQ(page.solves().size(), 1u);
    EXPECT_EQ(page.solves()[0].time_ms, 12'000u);
    EXPECT_FALSE(page.shown_solve());
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM solves"), "1");
    EXPECT_EQ(page.revision(), 3u);
    EXPECT_FALSE(page.status());
}

TEST_F(ActionsFixture, AStoreFailureKeepsTheRows) {
    TimingPage page = open_with({{"A", {10'000}}});
    refuse_writes("solves");
    const auto before = page.solves();
    const std::int64_t id = before[0].id;
    // The elements of an initializer list are const, so the loop takes each action by value; only
    // that copy can be moved into handle.
    for (TimingAction action : {TimingAction{ta::SetPenalty{id, Penalty::Dnf}}, TimingAction{ta::SetComment{"x", id}},
                                TimingAction{ta::DeleteSolve{id}}}) {
        // Cleared each round, so the message checked below comes from this action and not from the
        // one before.
        TimingPageProbe{page}.status().reset();
        page.handle(std::move(action), std::nullopt);
        EXPECT_EQ(page.status().value_or(""), "database: refused");
        EXPECT_EQ(page.solves(), before);
    }
}

TEST_F(ActionsFixture, ASolveOfAnotherSessionIsNeitherChangedNorDeleted) {
    TimingPage page = open_with({{"A", {10'000}}});
    // Added by raw SQL after the page opened. Solve 42 is a real row, but of session 9, so an
    // update or delete by id alone would hit it; the page has to confine its search to its own
    // session.
    db.raw("INSERT INTO sessions (id, name, created_at) VALUES (9, 'Other', 1);"
           "INSERT INTO solves (id, session_id, ended_at, scramble, time_ms, penalty, moves, source) "
           "VALUES (42, 9, 5, 'R U', 15000, 0, '', 'keyboard')");
    const auto before = page.solves();
    for (TimingAction action : {TimingAction{ta::SetPenalty{42, Penalty::Dnf}}, TimingAction{ta::SetComment{"x", 42}},
                                TimingAction{ta::DeleteSolve{42}}}) {
        TimingPageProbe{page}.status().reset();
        page.handle(std::move(action), std::nullopt);
        EXPECT_EQ(page.status().value_or(""), "solve 42 in this session not found");
        EXPECT_EQ(page.solves(), before);
    }
    // The joined text covers both columns, so one query shows a changed penalty or comment, and a
    // deleted row as well.
    EXPECT_EQ(db.query("SELECT penalty || '/' || comment FROM solves WHERE id = 42"), "0/");
}

// Adds a widget tree, so that dialog answers can arrive as events addressed to real widget ids.
struct DeleteDialogFixture : ActionsFixture {
    vorla::Ui ui{vorla::Fonts()};
    vorla::WidgetId root;

    // Call this after the dialog has opened and before sending events: building fills the dialog's
    // built handle, from which the tests take the ids of its buttons and scrim. Without an open
    // dialog the tree holds just the root.
    void build(TimingPage& page) {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            if (page.delete_dialog()) TimingPageProbe{page}.delete_dialog()->build(u, root);
        });
    }
};

TEST_F(DeleteDialogFixture, AskNamesThePositionAndEffectiveTimeAndOnlyDeleteDeletes) {
    // Four ways to answer: three that close the dialog and keep the solve, and the Delete button.
    enum Answer { cancel, dismiss, scrim, remove };
    struct Case {
        Answer answer;
        std::size_t left;
    };
    for (const Case& c : {Case{cancel, 7}, Case{dismiss, 7}, Case{scrim, 7}, Case{remove, 6}}) {
        const TempDb fresh;
        TimingPage page = open_with({{"A", {1'000, 2'000, 3'000, 4'000, 5'000, 6'000, 9'870}}}, &fresh);
        // Index 6 is shown to the user as position 7. Its 9,870 ms and the 2,000 of the penalty
        // make 11,870, hence "solve 7 (11.87)" in the message.
        const std::int64_t seventh = page.solves()[6].id;
        page.handle(ta::SetPenalty{seventh, Penalty::PlusTwo}, std::nullopt);
        // An id that is not among the page's solves opens no dialog.
        page.handle(ta::AskDeleteSolve{page.solves()[0].id + 1000}, std::nullopt);
        EXPECT_FALSE(page.delete_dialog());
        page.handle(ta::AskDeleteSolve{seventh}, std::nullopt);
        ASSERT_TRUE(page.delete_dialog());
        EXPECT_EQ(page.delete_dialog()->title, "Delete solve?");
        EXPECT_EQ(page.delete_dialog()->message, "Delete solve 7 (11.87)? This cannot be undone.");
        EXPECT_EQ(page.delete_dialog()->buttons, (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(page.delete_dialog()->buttons[page.delete_dialog()->focused_button], "Cancel");

        build(page);
        // The built buttons follow the order of the labels, so index 1 is Cancel and index 0
        // Delete. Starting on Cancel keeps a hasty key press from deleting.
        EXPECT_EQ(ui.focused(), page.delete_dialog()->built->buttons[1]);
        // Without events there is nothing to take, and the dialog stays open for the answer below.
        EXPECT_FALSE(page.take_events(ui, {}));
        // A copy, because answering closes the dialog and its handle goes with it.
        const vorla::DialogHandle built = *page.delete_dialog()->built;
        const std::uint64_t revision = page.revision();
        std::vector<vorla::UiEvent> events;
        switch (c.answer) {
            case cancel: events.push_back(vorla::UiEvent::Click{0, 1, built.buttons[1], {}}); break;
            case dismiss: events.push_back(vorla::UiEvent::DismissPopup{built.scrim}); break;
            case scrim: events.push_back(vorla::UiEvent::Click{0, 1, built.scrim, {}}); break;
            case remove: events.push_back(vorla::UiEvent::Click{0, 1, built.buttons[0], {}}); break;
        }
        EXPECT_TRUE(page.take_events(ui, events));
        EXPECT_FALSE(page.delete_dialog());
        // Every answer raises the revision by exactly one, whether it deletes or only closes the
        // dialog.
        EXPECT_EQ(page.revision(), revision + 1);
        EXPECT_EQ(page.solves().size(), c.left);
        EXPECT_EQ(fresh.query("SELECT COUNT(*) FROM solves"), std::to_string(c.left));
    }
}

TEST_F(DeleteDialogFixture, AnAnswerForASolveNoLongerHereTouchesNoStore) {
    TimingPage page = open_with({{"A", {1'000}}});
    page.handle(ta::AskDeleteSolve{page.solves()[0].id}, std::nullopt);
    // Points the open question at an id the page does not hold, as if the solve had gone between
    // question and answer.
    TimingPageProbe{page}.delete_solve_id() = 42;
    build(page);
    refuse_writes("solves");
    EXPECT_TRUE(page.take_events(ui, std::vector<vorla::UiEvent>{
                                         vorla::UiEvent::Click{0, 1, page.delete_dialog()->built->buttons[0], {}}}));
    // The message is the page's own "not found" and not the trigger's "refused", and the solve the
    // dialog first asked about is still there.
    EXPECT_EQ(page.status().value_or(""), "solve 42 in this session not found");
    EXPECT_EQ(page.solves().size(), 1u);
}

TEST_F(ActionsFixture, SelectAndNextScramble) {
    TimingPage page = open_with({{"A", {1'000}}});
    page.handle(ta::SelectSolve{page.solves()[0].id}, std::nullopt);
    EXPECT_EQ(page.shown_solve(), page.solves()[0].id);
    const Moves before = page.scramble();
    page.handle(ta::NextScramble{}, std::nullopt);
    EXPECT_NE(page.scramble(), before);
    // The timer reports a scramble too, and it has to change together with the page's.
    EXPECT_EQ(std::get<KeyTimer>(page.phase()).scramble(), page.scramble());
    EXPECT_EQ(page.revision(), 2u);
}

TEST_F(ActionsFixture, ConfirmDeleteAsksAboutTheSolveOrTheSessionAndTogglesRenaming) {
    TimingPage page = open_with({{"Cubes", {9'870}}});
    const std::int64_t id = page.solves()[0].id;
    page.handle(ta::SetPenalty{id, Penalty::PlusTwo}, std::nullopt);
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    struct Case {
        ConfirmKind kind;
        std::int64_t solve_id;
        std::string title;
        std::string message;
    };
    // A solve is described by its effective time, 9,870 + 2,000 giving 11.87. Id 42 is not on the
    // page, so the text falls back to "this solve". The session case has no use for the id and
    // passes 0.
    for (const Case& c : {
             Case{ConfirmKind::Solve, id, "Delete solve?", "Delete the solve of 11.87? This cannot be undone."},
             Case{ConfirmKind::Solve, 42, "Delete solve?", "Delete this solve? This cannot be undone."},
             Case{ConfirmKind::Session, 0, "Delete session?",
                  "Delete \"Cubes\" and its 1 solves? This cannot be undone."},
         }) {
        view.confirm_delete(page, c.kind, c.solve_id);
        ASSERT_TRUE(probe.confirm());
        // Refers into the view's pending question, so it is valid only until the next
        // confirm_delete replaces that question.
        const Dialog& dialog = probe.confirm()->dialog;
        EXPECT_EQ(dialog.title, c.title);
        EXPECT_EQ(dialog.message, c.message);
        EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(dialog.buttons[dialog.focused_button], "Cancel");
        if (c.kind == ConfirmKind::Solve) {
            // The action carries the id as given, even for 42, which the message could not
            // describe.
            EXPECT_EQ(std::get<confirm_action::DeleteSolve>(probe.confirm()->action).solve_id, c.solve_id);
        } else {
            EXPECT_TRUE(std::holds_alternative<confirm_action::DeleteSession>(probe.confirm()->action));
        }
    }
    // Starting and stopping a rename leaves the pending question alone: the one from the last case
    // is still there at the end.
    view.start_renaming();
    EXPECT_EQ(probe.rename_state(), RenameState::RenameRequested);
    view.stop_renaming();
    EXPECT_EQ(probe.rename_state(), RenameState::NotRenaming);
    EXPECT_EQ(probe.confirm()->dialog.title, "Delete session?");
}

// One 3x3x3 session of one solve, a 2x2 session of three, and two entries that cannot be read.
constexpr std::string_view mixed_export = R"json({
  "session1": [[[0, 11230], "R U R' U' F2", "", 1700000001], "broken", [[0], "R", "", 1700000003]],
  "session2": [[[0, 3100], "U R2 F", "", 1700000003], [[0, 3200], "U", "", 1700000004],
               [[0, 3300], "R", "", 1700000005]],
  "properties": {
    "sessionData": "{\"1\":{\"name\":\"Main\",\"opt\":{},\"rank\":1},\"2\":{\"name\":\"Two\",\"opt\":{\"scrType\":\"222so\"},\"rank\":2}}"
  }
})json";

TEST_F(ActionsFixture, ConfirmImportSumsUpTheExport) {
    CsTimerExport one;
    one.sessions.push_back(CsTimerSession{"Main", "333", {NewSolve{}}, {}});
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    view.confirm_import(one);
    ASSERT_TRUE(probe.confirm());
    EXPECT_EQ(probe.confirm()->dialog.title, "Import from csTimer?");
    EXPECT_EQ(probe.confirm()->dialog.message, "1 session with 1 solve. Solves already here are left out.");
    EXPECT_EQ(probe.confirm()->dialog.buttons, (std::vector<std::string>{"Import", "Cancel"}));
    EXPECT_EQ(probe.confirm()->dialog.buttons[probe.confirm()->dialog.focused_button], "Import");
    EXPECT_EQ(std::get<confirm_action::Import>(probe.confirm()->action).exported.sessions, one.sessions);

    // In the first session only the first of three entries is readable: "broken" is no array, and
    // the last one's [0] lacks a time. That gives 1 solve and 2 problems. The 222so session is not
    // among the parsed sessions and turns up only in the message, with its 3 solves.
    auto mixed = parse_cstimer_export(mixed_export);
    ASSERT_TRUE(mixed) << mixed.error().format();
    ASSERT_EQ(mixed->sessions.size(), 1u);
    ASSERT_EQ(mixed->sessions[0].problems.size(), 2u);
    // Copied out before the export is moved into the view.
    const std::string first_problem = mixed->sessions[0].problems[0];
    view.confirm_import(std::move(*mixed));
    EXPECT_EQ(probe.confirm()->dialog.message,
              "1 session with 1 solve. Solves already here are left out."
              "\n\nOther puzzles, left out: Two (222so, 3 solves)."
              "\n\n2 solves cannot be read and left out, the first: " +
                  first_problem + ".");
}

// A csTimer session of `count` solves ending at first, first + 1, ...
CsTimerSession csTimer_session(std::string name, std::int64_t first, std::size_t count) {
    CsTimerSession session{std::move(name), "333", {}, {}};
    for (std::size_t i = 0; i < count; ++i) {
        NewSolve solve;
        solve.scramble = testing::moves("R U");
        solve.ended_at = first + static_cast<std::int64_t>(i);
        // The time follows from ended_at, so 1,001 gives 10,001 in whatever export it appears. Two
        // sessions with overlapping ranges therefore share identical solves, which is what the
        // import tests need to meet solves that are already stored.
        solve.time_ms = 9'000 + static_cast<std::uint32_t>(solve.ended_at);
        solve.source = SolveSource::Import;
        session.solves.push_back(std::move(solve));
    }
    return session;
}

TEST_F(ActionsFixture, ImportLeavesANoticeAndOpensTheFirstStoredSession) {
    TimingPage page = open_with({{"Mine", {8'000}}});
    CsTimerExport two;
    two.sessions = {csTimer_session("Main", 1'000, 2)};
    // A message left from earlier, which a successful import has to clear.
    TimingPageProbe{page}.status() = "an old failure";
    page.handle(ta::ImportCsTimer{two}, std::nullopt);
    page.wait_for_import();
    EXPECT_EQ(page.import_notice().value_or(""), "Imported 2 solves into 1 session.");
    EXPECT_FALSE(page.status());
    EXPECT_EQ(page.current_session().name, "Main");
    EXPECT_EQ(page.solves().size(), 2u);
    // Main is now current, so Mine counts among the other sessions and its 8,000 is their best
    // single time.
    EXPECT_EQ(page.other_bests()[0], SolveTime::time(8'000));

    CsTimerExport again;
    // Covers 1,001 and 1,002. The first is already stored, so one solve is new and one was here.
    again.sessions = {csTimer_session("Main", 1'001, 2)};
    page.handle(ta::ImportCsTimer{again}, std::nullopt);
    page.wait_for_import();
    EXPECT_EQ(page.import_notice().value_or(""), "Imported 1 solve into 1 session. 1 was here already.");

    CsTimerExport big;
    // Main covers 1,000 to 1,059, of which 1,000 to 1,002 are stored, leaving 57 new solves. Side
    // adds 63, so 57 + 63 = 120 are imported and 3 were here.
    big.sessions = {csTimer_session("Main", 1'000, 60), csTimer_session("Side", 5'000, 63)};
    page.handle(ta::ImportCsTimer{big}, std::nullopt);
    page.wait_for_import();
    EXPECT_EQ(page.import_notice().value_or(""), "Imported 120 solves into 2 sessions. 3 were here already.");
    // Each import so far stored sessions of its own, even under a name already in use: Mine, three
    // called Main, and Side.
    EXPECT_EQ(page.session_chooser().select.options.size(), 5u);
    EXPECT_EQ(page.solves().size(), 57u);

    // Nothing new: the current session stays.
    const std::size_t current = page.current_index();
    page.handle(ta::ImportCsTimer{big}, std::nullopt);
    page.wait_for_import();
    // All 60 + 63 = 123 solves are known by now, so no session is stored, not even an empty one.
    EXPECT_EQ(page.import_notice().value_or(""), "Imported 0 solves into 0 sessions. 123 were here already.");
    EXPECT_EQ(page.current_index(), current);
}

// What an import leaves on the page, its session read back by the import's thread, equals what
// the page shows once it reads the database afresh and opens that session: the sessions, the
// solves, every statistic and the other sessions' bests.
TEST_F(ActionsFixture, AnImportShowsWhatReadingItsSessionAgainShows) {
    TimingPage page = open_with({{"Mine", {8'000, 7'500, 9'100}}});
    CsTimerExport two;
    two.sessions = {csTimer_session("Main", 1'000, 130), csTimer_session("Side", 5'000, 20)};
    // The steps 0, 7, ... 126 add 19 twins that differ from their originals only in the penalty: i
    // = 7 gives a DNF, i = 14 a plus two. They stand after the 130 originals, so the list is not
    // in order of ended_at and the import's ordering is put to the test.
    for (std::size_t i = 0; i < 130; i += 7) {
        // A copy and not a reference: the original keeps its penalty, and push_back may move the
        // vector's elements.
        NewSolve solve = two.sessions[0].solves[i];
        solve.penalty = i % 2 ? Penalty::Dnf : Penalty::PlusTwo;
        two.sessions[0].solves.push_back(solve);  // a later twin, kept beside the first
    }
    page.handle(ta::ImportCsTimer{two}, std::nullopt);
    page.wait_for_import();
    ASSERT_FALSE(page.status()) << *page.status();
    ASSERT_EQ(page.current_session().name, "Main");

    TimingPage fresh = TimingPage::open(db.path(), sources()).value();
    // A fresh page opens on the last session, which is Side, so Main has to be selected before the
    // two can be compared.
    ASSERT_TRUE(fresh.select_session(page.current_index()).has_value());
    EXPECT_EQ(page.sessions(), fresh.sessions());
    EXPECT_EQ(page.solves(), fresh.solves());
    const SessionStats& got = page.stats();
    const SessionStats& want = fresh.stats();
    EXPECT_THAT(got.times(), ::testing::ElementsAreArray(want.times()));
    EXPECT_EQ(got.window_stats(), want.window_stats());
    EXPECT_EQ(got.bests(), want.bests());
    for (const std::size_t n : window_sizes) {
        if (n == 1) continue;
        EXPECT_THAT(got.rolling_averages(n), ::testing::ElementsAreArray(want.rolling_averages(n))) << "ao" << n;
    }
    EXPECT_EQ(got.mean_time(), want.mean_time());
    EXPECT_EQ(got.standard_deviation(), want.standard_deviation());
    EXPECT_EQ(page.other_bests(), fresh.other_bests());
    // Keyed by session id, so the comparison does not depend on the order in which each page
    // collected its bests.
    const auto by_id = [](std::span<const SessionBests> kept) {
        std::map<std::int64_t, WindowValues> out;
        for (const SessionBests& k : kept) out[k.session_id] = k.best;
        return out;
    };
    EXPECT_EQ(by_id(page.kept_bests()), by_id(fresh.kept_bests()));
}

}  // namespace
}  // namespace tarvolen
