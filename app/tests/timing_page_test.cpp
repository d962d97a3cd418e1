/*
 * Opens timing pages over a database file and compares what they hold with what the store was
 * given. The tests with several sessions seed them through a Store in an inner scope and then open
 * the page, which makes the session added last the current one. Key presses, turns and links go in
 * through the page's own calls with explicit instants counted from t0, while TimingPageProbe sets
 * fields and runs inner steps directly. Raw SQL then damages stored rows, to show which sessions a
 * step reads again and what it leaves alone when a read fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// The chooser's options and chosen index.
struct Chooser {
    std::vector<std::string> options;
    std::size_t selected = 0;
    // Lets EXPECT_EQ compare the labels and the chosen index in one step.
    bool operator==(const Chooser&) const = default;
};

Chooser chooser(const TimingPage& page) {
    return {page.session_chooser().select.options, page.session_chooser().select.selected};
}

TEST_F(TimingFixture, ANewDatabaseGetsOneSessionAndAnIdleKeyboardTimer) {
    {
        TimingPage page = open();
        ASSERT_EQ(page.sessions().size(), 1u);
        EXPECT_EQ(page.sessions()[0].name, "Session 1");
        EXPECT_EQ(page.sessions()[0].created_at, wall_ms());
        EXPECT_FALSE(page.sessions()[0].inspection);
        EXPECT_EQ(page.current_index(), 0u);
        EXPECT_TRUE(page.solves().empty());
        EXPECT_EQ(page.scramble(), numbered_scramble(0));
        ASSERT_TRUE(std::holds_alternative<KeyTimer>(page.phase()));
        EXPECT_EQ(key_timer(page).state(), KeyTimer::State::Idle);
        EXPECT_FALSE(key_timer(page).inspection());
        EXPECT_EQ(key_timer(page).scramble(), page.scramble());
        EXPECT_EQ(chooser(page), (Chooser{{"Session 1"}, 0}));
        EXPECT_EQ(page.other_bests(), OtherBests{});
        EXPECT_EQ(page.revision(), 0u);
        // The operands are tested only for being set, so one leftover value fails the expectation
        // without telling which one it was.
        EXPECT_FALSE(page.status() || page.shown_solve() || page.last_records() || page.clock_label() ||
                     page.delete_dialog() || page.analysis_cache() || page.import_notice());
        EXPECT_FALSE(TimingPageProbe{page}.solve_saved() || TimingPageProbe{page}.new_best_saved());
    }
    // Opened again, it finds its session.
    EXPECT_EQ(open().sessions().size(), 1u);
}

TEST_F(TimingFixture, TheHighestIdIsCurrentAndTheOthersGiveTheBests) {
    {
        Store store = Store::open(db.path()).value();
        const std::int64_t a = add_session(store, "A", {10'000, 12'000, 11'000, 5'000});
        add_session(store, "B", {});
        const std::int64_t c = add_session(store, "C", {9'870, 10'500});
        add_session(store, "D", {20'000});
        // In C a +2 of 9,870 counts 11,870, and A's fastest time is a DNF.
        const auto c_solves = store.solves(c).value();
        // Both penalties decide the expected single of 10.000: without this +2 it would be C's
        // 9.870, and without the DNF below it would be A's 5.000. With the +2, C's best is its
        // 10.500.
        store.set_solve_penalty(c_solves[0].id, Penalty::PlusTwo).value();
        store.set_solve_penalty(store.solves(a).value()[3].id, Penalty::Dnf).value();
    }
    TimingPage page = open();
    EXPECT_EQ(page.current_index(), 3u);
    EXPECT_EQ(page.current_session().name, "D");
    EXPECT_EQ(page.solves().size(), 1u);
    EXPECT_EQ(chooser(page), (Chooser{{"A", "B", "C", "D"}, 3}));
    // The entries not filled in below stay empty. Only A has the three solves a mo3 needs, and its
    // second window, 12.00 11.00 DNF, is a DNF.
    OtherBests expected{};
    expected[0] = SolveTime::time(10'000);  // A's single; C's +2 would have beaten it
    expected[1] = SolveTime::time(11'000);  // A's mo3 of 10.00 12.00 11.00 beats the DNF one
    EXPECT_EQ(page.other_bests(), expected);
}

TEST(EffectiveTime, PenaltiesCount) {
    struct Case {
        std::uint32_t ms;
        Penalty penalty;
        SolveTime counted;
    };
    // Only the first row names Case. That fixes the element type of the list, and the bare braces
    // after it convert to that type.
    for (const Case& c : {Case{9'870, Penalty::None, SolveTime::time(9'870)},
                          {9'870, Penalty::PlusTwo, SolveTime::time(11'870)},
                          {9'870, Penalty::Dnf, SolveTime::not_finished()},
                          {0, Penalty::Dnf, SolveTime::not_finished()}}) {
        StoredSolve solve;
        solve.time_ms = c.ms;
        solve.penalty = c.penalty;
        EXPECT_EQ(effective_time(solve), c.counted);
        EXPECT_EQ(effective_time(solve).is_dnf(), c.counted.is_dnf());
    }
}

TEST_F(TimingFixture, SelectingASessionKeepsTheAttemptAndAppliesItsInspection) {
    std::int64_t first = 0;
    {
        Store store = Store::open(db.path()).value();
        first = add_session(store, "First", {8'000});
        // The two sessions differ in this flag, so each switch below has a change of inspection to
        // carry into the timer.
        store.set_session_inspection(first, true).value();
        add_session(store, "Second", {12'000, 13'000});
    }
    TimingPage page = open();
    page.on_space_down(t0);
    // A hold of 400 ms is long enough for the release to start the timer, so the switch happens in
    // the middle of an attempt.
    page.on_space_up(t0 + 400ms);
    ASSERT_EQ(key_timer(page).state(), KeyTimer::State::Running);
    // Both fields refer to a solve of the session about to be left. They are filled here so that
    // the switch has something to clear.
    TimingPageProbe{page}.shown_solve() = page.solves().back().id;
    TimingPageProbe{page}.last_records() = LastRecords{page.solves().back().id, {}};
    const Moves scramble = page.scramble();

    ASSERT_TRUE(page.select_session(0));
    EXPECT_EQ(page.current_index(), 0u);
    ASSERT_EQ(page.solves().size(), 1u);
    EXPECT_EQ(page.solves()[0].time_ms, 8'000u);
    EXPECT_EQ(page.scramble(), scramble);
    EXPECT_EQ(key_timer(page).state(), KeyTimer::State::Running);
    // The running attempt and its scramble stay, and only the inspection flag is taken from the
    // chosen session.
    EXPECT_TRUE(key_timer(page).inspection());
    EXPECT_FALSE(page.shown_solve() || page.last_records());
    EXPECT_EQ(page.revision(), 1u);
    EXPECT_EQ(page.session_chooser().select.selected, 0u);
    // First is now the current session, so its 8.000 no longer counts here and Second's 12.000 is
    // the best of the others.
    EXPECT_EQ(page.other_bests()[0], SolveTime::time(12'000));

    // A smart timer takes the flag too.
    page.on_link(true, CubieCube::solved());
    ASSERT_TRUE(page.select_session(1));
    EXPECT_FALSE(std::get<SmartTimer>(page.phase()).inspection());

    // A session that cannot be read changes nothing.
    db.raw("UPDATE solves SET scramble = 'Q' WHERE session_id = " + std::to_string(first));
    // These are copies, so the comparisons after the failed switch are with the values from before
    // it.
    const auto solves = page.solves();
    const OtherBests bests = page.other_bests();
    const auto failed = page.select_session(0);
    ASSERT_FALSE(failed);
    EXPECT_THAT(failed.error().format(), HasSubstr("unreadable scramble: Q"));
    EXPECT_EQ(page.current_index(), 1u);
    EXPECT_EQ(page.solves(), solves);
    EXPECT_EQ(page.other_bests(), bests);
    // The two successful switches account for this count; the failed one adds nothing.
    EXPECT_EQ(page.revision(), 2u);
    EXPECT_EQ(page.session_chooser().select.selected, 1u);
}

// The session's statistics follow its list through saves, changes and switches; the other
// sessions' bests come from what was kept of them, and only a change of a session reads it again.
TEST_F(TimingFixture, KeptStatisticsFollowTheSessions) {
    std::int64_t other = 0, gone = 0;
    {
        Store store = Store::open(db.path()).value();
        other = add_session(store, "Other", {9'000, 9'500});
        gone = add_session(store, "Gone", {4'000});
        add_session(store, "Current", {12'000, 11'000, 13'000});
    }
    TimingPage page = open();
    // Recomputes the statistics from the page's whole list, so the kept ones must equal a full
    // calculation after every step. The label tells which step failed.
    const auto expect_current = [&page](const char* at) {
        std::vector<SolveTime> times;
        for (const StoredSolve& solve : page.solves()) times.push_back(effective_time(solve));
        EXPECT_EQ(page.stats().window_stats(), window_stats(times)) << at;
        EXPECT_EQ(page.stats().mean_time(), mean_time(times)) << at;
    };
    expect_current("opened");
    EXPECT_EQ(page.other_bests()[0], SolveTime::time(4'000));
    // Other has two solves and Gone has one, so neither fills a window of three. That gives no
    // value at all, which is different from a DNF.
    EXPECT_EQ(page.other_bests()[1], std::nullopt);

    TimingPageProbe{page}.save_solve(Solve{.scramble = page.scramble(), .time_ms = 10'000}, SolveSource::Keyboard,
                    std::nullopt);
    expect_current("saved");

    // A penalty changed in the middle.
    ASSERT_TRUE(TimingPageProbe{page}.store().set_solve_penalty(page.solves()[1].id, Penalty::Dnf));
    // The store and the page's list are changed separately, and refresh_stats then has to bring
    // the statistics into line with the list.
    TimingPageProbe{page}.solves()[1].penalty = Penalty::Dnf;
    TimingPageProbe{page}.refresh_stats();
    expect_current("penalised");

    // Another session changed behind the page counts once it is refreshed; a deleted one no
    // longer counts.
    {
        Store store = Store::open(db.path()).value();
        NewSolve fast;
        fast.time_ms = 3'000;
        fast.ended_at = 10;
        store.add_solve(other, fast).value();
        store.delete_session(gone).value();
    }
    TimingPageProbe{page}.sessions() = TimingPageProbe{page}.store().sessions().value();
    // The index has to follow the reloaded list: with Gone deleted, Current moves from index 2 to
    // 1, and the old index would lie past the end.
    TimingPageProbe{page}.current() = page.sessions().size() - 1;
    ASSERT_TRUE(TimingPageProbe{page}.refresh_session_bests(other));
    // Refreshing the id of a deleted session succeeds instead of reporting an error.
    ASSERT_TRUE(TimingPageProbe{page}.refresh_session_bests(gone));
    EXPECT_EQ(page.other_bests()[0], SolveTime::time(3'000));
    // The sum is 21,500 ms, a third of which is 7,166.67, so the mean is rounded to the nearest
    // millisecond.
    EXPECT_EQ(page.other_bests()[1], SolveTime::time(7'167));  // 9.00 9.50 3.00
    EXPECT_EQ(page.kept_bests().size(), 2u);

    // Switching reads the chosen session only: a store that can no longer read the one left
    // behind still gives its bests, as they were when it was left.
    db.raw("UPDATE solves SET scramble = 'Q' WHERE session_id <> " + std::to_string(other));
    // Index 0 is Other, the one session whose rows the update above left readable.
    ASSERT_TRUE(page.select_session(0));
    expect_current("switched");
    EXPECT_EQ(page.other_bests()[0], SolveTime::time(10'000));
    // Both windows of three, 12.00 DNF 13.00 and DNF 13.00 10.00, contain the DNF. The windows
    // exist, so the result is a DNF and not an empty entry.
    EXPECT_EQ(page.other_bests()[1], SolveTime::not_finished());  // 12.00 DNF 13.00 10.00
}

TEST_F(TimingFixture, OpeningFailsWithTheFirstStoreError) {
    {
        Store store = Store::open(db.path()).value();
        add_session(store, "Old", {9'000});
        add_session(store, "New", {});
    }
    // An unreadable row of another session fails the bests, so the opening.
    db.raw("UPDATE solves SET moves = 'R@-1'");
    // New has the higher id and no solves, so the bad row belongs to a session that is read only
    // for its bests.
    auto page = TimingPage::open(db.path(), sources());
    ASSERT_FALSE(page);
    EXPECT_THAT(page.error().format(), HasSubstr("unreadable moves: R@-1"));

    // The unreadable moves are still stored, so getting this error instead shows that the version
    // is checked before the solves are read.
    db.raw("PRAGMA user_version = 99");
    page = TimingPage::open(db.path(), sources());
    ASSERT_FALSE(page);
    EXPECT_THAT(page.error().format(), HasSubstr("newer tarvolen"));
}

TEST_F(TimingFixture, AWallClockBefore1970Stops) {
    wall = std::chrono::system_clock::time_point{} - 1ms;
    EXPECT_DEATH((void)TimingPage::open(db.path(), sources()), "the clock is after 1970");
    // The limit is inclusive: the epoch itself is accepted and gives 0, while one millisecond
    // earlier stops the program.
    EXPECT_EQ(millis_since_1970(std::chrono::system_clock::time_point{}), 0);
}

// The program's own sources: a random-state scramble, and a guide that the real two-phase
// solver finds from a scrambled cube.
TEST_F(TimingFixture, TheRealSolverScramblesAndGuides) {
    auto opened = TimingPage::open(db.path());
    ASSERT_TRUE(opened) << opened.error().format();
    TimingPage& page = *opened;
    EXPECT_GE(page.scramble().size(), 2u);
    CubieCube cube = CubieCube::from_moves(moves("F R U' B2 D L'"));
    TimingPageProbe{page}.guide_to_scramble(cube);
    ASSERT_TRUE(std::holds_alternative<SmartTimer>(page.phase()));
    const auto& phase = std::get<SmartTimer>(page.phase()).phase();
    // The path is copied because on_turn changes the timer's phase, and with it the guide that
    // this list comes from.
    const Moves path = std::get<SmartTimer::Scrambling>(phase).guide.pending;
    for (Move m : path) {
        // The cube is turned first because on_turn is given the state after the move.
        cube.apply_move(m);
        page.on_turn(m.face, m.amount, std::nullopt, t0, cube, std::nullopt);
    }
    // The guide need not spell out the scramble's own moves; it only has to lead from this cube to
    // the state the scramble gives from solved.
    EXPECT_EQ(cube, CubieCube::from_moves(page.scramble()));
    EXPECT_TRUE(std::holds_alternative<SmartTimer::Inspecting>(
        std::get<SmartTimer>(page.phase()).phase()));
}

}  // namespace
}  // namespace tarvolen
