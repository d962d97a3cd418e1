/*
 * Drives a TimingPage with keyboard, smart cube and link events and checks the phase, the clock
 * text, the stored solves and the status that follow. Every event carries its own instant, counted
 * from t0, so no test waits for real time. Keyboard tests are largely tables handed to run; smart
 * cube tests turn a Cube, which keeps its own state and reports each move to the page. Tests that
 * need particular sessions write them through a Store of their own, in a block that ends before
 * the page opens. The turns are written against the numbered scrambles, the first of which is "R
 * U", so a test that changes how many scrambles are made must change its turns too.
 */
#include <gtest/gtest.h>

#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using State = KeyTimer::State;

// std::get throws when the page holds another timer, so this may be called only in a smart phase.
// smart_in gets here after its first test has passed.
const SmartTimer::Phase& smart_phase(const TimingPage& page) {
    return std::get<SmartTimer>(page.phase()).phase();
}
// Looks through two variants, the page's phase and then the smart timer's own. The order of the &&
// matters: on a keyboard page the answer is false and smart_phase is not reached, where it would
// throw.
template <class P>
bool smart_in(const TimingPage& page) {
    return std::holds_alternative<SmartTimer>(page.phase()) &&
           std::holds_alternative<P>(smart_phase(page));
}

// One keyboard event at an instant after t0 and what follows it; Look only reads the clock.
enum class Key { SpaceDown, SpaceUp, Letter, Escape, Look };
// One row of a table: an event and what must hold right after it. The instant counts from t0 and
// not from the row before, so a Look may lie later than the row that follows it. That does no harm
// because a Look leaves the page as it was.
struct Step {
    Key key;
    Duration at;
    State state;
    std::string text;
    ClockKind kind;
    std::size_t stored = 0;  // the number of solves after the step
};

// Feeds each event to the page and then reads the clock at the same instant. The checks are
// EXPECTs, so a failing row does not stop the later ones, which may then fail as a consequence:
// read the first failure first. key_timer needs a keyboard phase, so these tables are not for a
// linked cube.
void run(TimingFixture& fixture, TimingPage& page, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        const Instant now = fixture.t0 + s.at;
        switch (s.key) {
            case Key::SpaceDown: page.on_space_down(now); break;
            case Key::SpaceUp: page.on_space_up(now); break;
            case Key::Letter: page.on_key_down(now); break;
            // No cube state is passed, as the keyboard timer has none to guide from.
            case Key::Escape: page.start_over(std::nullopt); break;
            case Key::Look: break;
        }
        // The count is in nanoseconds, so 299ms gives "299 ms" as the label of a failure.
        const auto at = std::to_string(s.at.count() / 1'000'000) + " ms";
        EXPECT_EQ(key_timer(page).state(), s.state) << at;
        EXPECT_EQ(page.clock_text(now), (ClockText{s.text, s.kind})) << at;
        EXPECT_EQ(page.solves().size(), s.stored) << at;
    }
}

// The hold must last 0.3 s. Released after 299 ms it falls back to Idle; pressed at 1 s it is
// still Held at 1299 ms and Ready at 1300 ms. The time runs from the release at 1300 ms to the
// next press, 12.345 s later, which the clock cuts to "12.34" rather than rounding up. That press
// leads to Stopped, and letting go of it leads to Idle, so the stopping press cannot begin the
// next attempt.
TEST_F(TimingFixture, KeyboardWithoutInspection) {
    TimingPage page = open();
    // An id planted as if a card were open, so that the check against row.id below sees it
    // replaced.
    TimingPageProbe{page}.shown_solve() = 7;
    run(*this, page,
        {
            {Key::SpaceDown, 0ms, State::Holding, "0.00", ClockKind::Held},
            {Key::SpaceUp, 299ms, State::Idle, "0.00", ClockKind::Plain},
            {Key::SpaceDown, 1s, State::Holding, "0.00", ClockKind::Held},
            {Key::Look, 1299ms, State::Holding, "0.00", ClockKind::Held},
            {Key::Look, 1300ms, State::Holding, "0.00", ClockKind::Ready},
            {Key::SpaceUp, 1300ms, State::Running, "0.00", ClockKind::Plain},
            {Key::Look, 1300ms + 65'432ms, State::Running, "1:05.43", ClockKind::Plain},
            {Key::SpaceDown, 1300ms + 12'345ms, State::Stopped, "12.34", ClockKind::Plain, 1},
            {Key::SpaceUp, 14s, State::Idle, "12.34", ClockKind::Plain, 1},
        });
    ASSERT_EQ(page.solves().size(), 1u);
    const StoredSolve& row = page.solves()[0];
    // The row keeps the full milliseconds; only the clock text is cut to hundredths.
    EXPECT_EQ(row.time_ms, 12'345u);
    EXPECT_EQ(row.source, SolveSource::Keyboard);
    EXPECT_EQ(row.inspection_ms, std::nullopt);
    EXPECT_EQ(row.penalty, Penalty::None);
    EXPECT_EQ(row.scramble, numbered_scramble(0));
    EXPECT_TRUE(row.moves.empty());
    EXPECT_EQ(row.device, std::nullopt);
    EXPECT_EQ(row.comment, "");
    EXPECT_EQ(row.ended_at, wall_ms());
    // The list the page keeps in memory must equal what the database gives back, field by field,
    // or the page would show something else after it is opened again.
    EXPECT_EQ(TimingPageProbe{page}.store().solves(page.current_session().id).value(), page.solves());
    EXPECT_EQ(page.shown_solve(), row.id);
    EXPECT_EQ(page.revision(), 1u);
    EXPECT_TRUE(TimingPageProbe{page}.solve_saved());
    // Saving moves on to the next scramble. The page and its key timer each hold one, and the two
    // must agree, since the next solve is stored with its scramble.
    EXPECT_EQ(page.scramble(), numbered_scramble(1));
    EXPECT_EQ(key_timer(page).scramble(), page.scramble());

    // The next attempt begins: the card goes, the held clock shows the last time.
    run(*this, page, {{Key::SpaceDown, 15s, State::Holding, "12.34", ClockKind::Held, 1}});
    EXPECT_EQ(page.shown_solve(), std::nullopt);
}

TEST_F(TimingFixture, KeyboardWithInspection) {
    {
        // The flag is set before the page opens, so the page starts with inspection on.
        Store store = Store::open(db.path()).value();
        store.set_session_inspection(add_session(store, "Inspected", {}), true).value();
    }
    TimingPage page = open();
    // Inspection counts from the release at 1 s, so "1s + x" is x into it. The countdown rounds
    // up: 14.5 s in, half a second is left and shows "1". At exactly 15 s it shows "0", beyond
    // that "+2" up to and including 17 s, and one millisecond later "DNF". Inspection goes on
    // during the hold and ends at the release that starts the time. The first attempt is held from
    // 14.9 s to 15.2 s, exactly the 0.3 s needed, and so earns +2.
    run(*this, page,
        {
            {Key::SpaceDown, 0ms, State::Armed, "15", ClockKind::Inspecting},
            {Key::SpaceUp, 1s, State::Inspecting, "15", ClockKind::Inspecting},
            {Key::Look, 1s + 14'500ms, State::Inspecting, "1", ClockKind::Inspecting},
            {Key::Look, 1s + 15s, State::Inspecting, "0", ClockKind::Inspecting},
            {Key::Look, 1s + 15'200ms, State::Inspecting, "+2", ClockKind::Penalty},
            {Key::Look, 1s + 17s, State::Inspecting, "+2", ClockKind::Penalty},
            {Key::Look, 1s + 17'001ms, State::Inspecting, "DNF", ClockKind::Penalty},
            // A hold shorter than 0.3 s shows the countdown in red, a long enough one in green.
            {Key::SpaceDown, 1s + 14'900ms, State::Holding, "1", ClockKind::Held},
            {Key::Look, 1s + 15'100ms, State::Holding, "+2", ClockKind::Held},
            {Key::Look, 1s + 15'200ms, State::Holding, "+2", ClockKind::Ready},
            {Key::SpaceUp, 1s + 15'200ms, State::Running, "0.00", ClockKind::Plain},
            {Key::SpaceDown, 1s + 25'200ms, State::Stopped, "12.00", ClockKind::Plain, 1},
            {Key::SpaceUp, 27s, State::Idle, "12.00", ClockKind::Plain, 1},
            // Started after 17.000 s of inspection: DNF, with its time measured.
            {Key::SpaceDown, 30s, State::Armed, "15", ClockKind::Inspecting, 1},
            {Key::SpaceUp, 30s, State::Inspecting, "15", ClockKind::Inspecting, 1},
            {Key::SpaceDown, 46s, State::Holding, "+2", ClockKind::Held, 1},
            {Key::SpaceUp, 47'001ms, State::Running, "0.00", ClockKind::Plain, 1},
            {Key::Letter, 55'001ms, State::Idle, "DNF", ClockKind::Plain, 2},
        });
    ASSERT_EQ(page.solves().size(), 2u);
    // The penalty is stored apart from the measured time: the clock showed 12.00, while time_ms
    // stays at 10'000. Adding the two seconds to the stored value as well would count them twice.
    EXPECT_EQ(page.solves()[0].penalty, Penalty::PlusTwo);
    EXPECT_EQ(page.solves()[0].inspection_ms, 15'200u);
    EXPECT_EQ(page.solves()[0].time_ms, 10'000u);
    EXPECT_EQ(page.solves()[1].penalty, Penalty::Dnf);
    // Pressed at 46 s and released at 47.001 s, with inspection running since 30 s. The release
    // decides, so 17.001 s is just past the limit although the press came at 16 s.
    EXPECT_EQ(page.solves()[1].inspection_ms, 17'001u);
    EXPECT_EQ(page.solves()[1].time_ms, 8'000u);
}

// A letter does nothing while idle or holding. It does stop a running time, here 16.870 s less 7
// s, which is 9.87, and goes straight to Idle, as there is no space bar to let go of. The attempt
// dropped by Escape stores nothing and uses up no scramble.
TEST_F(TimingFixture, EscapeDropsAnAttemptAndLettersStopOnlyARunningTime) {
    TimingPage page = open();
    run(*this, page,
        {
            {Key::Letter, 0ms, State::Idle, "0.00", ClockKind::Plain},
            {Key::SpaceDown, 1s, State::Holding, "0.00", ClockKind::Held},
            {Key::Letter, 1100ms, State::Holding, "0.00", ClockKind::Held},
            {Key::SpaceUp, 2s, State::Running, "0.00", ClockKind::Plain},
            {Key::Escape, 5s, State::Idle, "0.00", ClockKind::Plain},
            {Key::SpaceDown, 6s, State::Holding, "0.00", ClockKind::Held},
            {Key::SpaceUp, 7s, State::Running, "0.00", ClockKind::Plain},
            {Key::Letter, 16'870ms, State::Idle, "9.87", ClockKind::Plain, 1},
            {Key::Letter, 17s, State::Idle, "9.87", ClockKind::Plain, 1},
            {Key::SpaceUp, 17s, State::Idle, "9.87", ClockKind::Plain, 1},
        });
    EXPECT_EQ(page.solves()[0].scramble, numbered_scramble(0));  // the one Escape kept
    EXPECT_EQ(page.solves()[0].time_ms, 9'870u);
    EXPECT_EQ(page.scramble(), numbered_scramble(1));
}

// A smart cube that turns and tells the page, with the device name.
struct Cube {
    TimingPage& page;
    // Handed to the page after every move. Tests may overwrite it to act out a cube whose real
    // state differs from what its turns add up to.
    CubieCube state = CubieCube::solved();

    // Plays all moves of the text at one instant and returns what the page said to the last one,
    // so a solve that ended earlier in the text would go unnoticed. Without a cube time the page
    // has only `at` to measure with.
    bool turn(std::string_view text, std::optional<std::uint32_t> cube_time, Instant at) {
        bool finished = false;
        for (Move m : moves(text)) {
            // Applied first, because the page expects the state as it is after the turn.
            state.apply_move(m);
            finished = page.on_turn(m.face, m.amount, cube_time, at, state, "GAN-1234");
        }
        return finished;
    }
};

// The scramble is "R U", so R and U finish the guide and U' and R' solve the cube again. The first
// turn after the scramble starts the time, and the turn that solves the cube stores it.
TEST_F(TimingFixture, ASmartSolveFromGuideToStoredSolve) {
    TimingPage page = open();
    TimingPageProbe{page}.shown_solve() = 7;
    page.on_link(true, CubieCube::solved());
    ASSERT_TRUE(smart_in<SmartTimer::Scrambling>(page));
    EXPECT_EQ(page.clock_text(t0), (ClockText{"0.00", ClockKind::Plain}));
    Cube cube{page};
    EXPECT_FALSE(cube.turn("R", std::nullopt, t0));
    // The card of an earlier solve stays during the scramble and goes when the scramble is done.
    EXPECT_EQ(page.shown_solve(), 7);
    EXPECT_FALSE(cube.turn("U", std::nullopt, t0 + 1s));  // the scramble is done
    ASSERT_TRUE(smart_in<SmartTimer::Inspecting>(page));
    EXPECT_EQ(page.shown_solve(), std::nullopt);
    // This session has no inspection, so the clock shows a fixed word and needs no redrawing:
    // clock_runs is false.
    EXPECT_EQ(page.clock_text(t0 + 5s), (ClockText{"READY", ClockKind::CubeReady}));
    EXPECT_FALSE(page.clock_runs());

    EXPECT_FALSE(cube.turn("U'", 20'000, t0 + 9s));
    ASSERT_TRUE(smart_in<SmartTimer::Solving>(page));
    // The cube's own clock stood at 20'000 at the first turn. Move times count from that turn, so
    // it is stored at 0.
    EXPECT_EQ(std::get<SmartTimer::Solving>(smart_phase(page)).moves,
              (std::vector<TimedMove>{{0, moves("U'")[0]}}));
    // While the solve runs the clock goes by the page's instants: 10.5 s less 9 s gives 1.50.
    EXPECT_EQ(page.clock_text(t0 + 10'500ms), (ClockText{"1.50", ClockKind::Plain}));
    EXPECT_TRUE(page.clock_runs());
    // The two clocks disagree on purpose. The page saw 1300 ms pass, the cube 21'234 less 20'000,
    // which is 1234 ms. The stored time must be the cube's, which delays on the way to the page do
    // not change.
    EXPECT_TRUE(cube.turn("R'", 21'234, t0 + 10'300ms));

    ASSERT_EQ(page.solves().size(), 1u);
    const StoredSolve& row = page.solves()[0];
    EXPECT_EQ(row.source, SolveSource::SmartCube);
    EXPECT_EQ(row.device, "GAN-1234");
    EXPECT_EQ(row.moves.unpacked(), (std::vector<TimedMove>{{0, moves("U'")[0]},
                                                            {1234, moves("R'")[0]}}));
    EXPECT_EQ(row.time_ms, 1234u);
    EXPECT_EQ(row.inspection_ms, std::nullopt);
    EXPECT_EQ(row.penalty, Penalty::None);
    EXPECT_EQ(row.scramble, numbered_scramble(0));
    EXPECT_EQ(page.shown_solve(), row.id);
    // The next guide begins at once, from the solved cube.
    ASSERT_TRUE(smart_in<SmartTimer::Scrambling>(page));
    EXPECT_EQ(page.scramble(), numbered_scramble(1));
    // The cube is solved at this point, so the new guide asks for the whole scramble.
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(smart_phase(page)).guide.pending, page.scramble());
    EXPECT_EQ(page.clock_text(t0 + 11s), (ClockText{"1.23", ClockKind::Plain}));
    EXPECT_FALSE(page.status());
}

TEST_F(TimingFixture, SwitchingToASessionWithInspectionStartsTheCountdownAtOnce) {
    {
        Store store = Store::open(db.path()).value();
        store.set_session_inspection(add_session(store, "Inspected", {}), true).value();
        // Added last, and the session the page opens on: the clock below says READY, which a
        // session with inspection would not show.
        add_session(store, "Plain", {});
    }
    TimingPage page = open();
    page.on_link(true, CubieCube::solved());
    Cube cube{page};
    cube.turn("R U", std::nullopt, t0);
    EXPECT_EQ(page.clock_text(t0 + 3s), (ClockText{"READY", ClockKind::CubeReady}));
    ASSERT_TRUE(page.select_session(0));
    // The countdown counts from the end of the scramble at t0 and not from the switch. Three
    // seconds have passed, so 12 of 15 are left.
    EXPECT_EQ(page.clock_text(t0 + 3s), (ClockText{"12", ClockKind::Inspecting}));
    EXPECT_TRUE(page.clock_runs());
    cube.turn("U'", std::nullopt, t0 + 16s);
    cube.turn("R'", std::nullopt, t0 + 20s);
    ASSERT_EQ(page.solves().size(), 1u);
    // The first turn ends the inspection. It comes at 16 s, past 15 and not past 17, hence +2.
    EXPECT_EQ(page.solves()[0].inspection_ms, 16'000u);
    EXPECT_EQ(page.solves()[0].penalty, Penalty::PlusTwo);
}

// Once moves are missing, the recorded list no longer describes the solve, so it is stored empty.
// The time needs just the first and last turn and is kept.
TEST_F(TimingFixture, LostMovesKeepTheTimeAndDropTheMoves) {
    TimingPage page = open();
    page.on_link(true, CubieCube::solved());
    Cube cube{page};
    // The cube's whole state reported during the solve does the same as lost moves.
    for (bool by_state_report : {false, true}) {
        // A copy, because the page moves on to its next scramble when the solve ends, while the
        // way back and the last check still need this one.
        const Moves scramble = page.scramble();
        cube.turn(format_moves(scramble), std::nullopt, t0);
        // This turn starts the time at 1 s. It is undone at 2 s, after the loss, so that a turn
        // seen after the gap is part of the test as well.
        cube.turn("D", std::nullopt, t0 + 1s);
        if (by_state_report) {
            page.on_cube_state(cube.state);
        } else {
            TimingPageProbe{page}.mark_moves_lost();
        }
        EXPECT_TRUE(smart_in<SmartTimer::Solving>(page));
        cube.turn("D'", std::nullopt, t0 + 2s);
        Moves back;
        // Undoing a scramble means each move inverted, in reverse order: "R U" is undone by "U'
        // R'".
        for (auto m = scramble.rbegin(); m != scramble.rend(); ++m) back.push_back(m->inverse());
        EXPECT_TRUE(cube.turn(format_moves(back), std::nullopt, t0 + 3500ms)) << by_state_report;
        ASSERT_FALSE(page.solves().empty());
        EXPECT_TRUE(page.solves().back().moves.empty());
        // From the D at 1 s to the last turn at 3.5 s.
        EXPECT_EQ(page.solves().back().time_ms, 2500u);
        EXPECT_EQ(page.solves().back().scramble, scramble);
    }
    EXPECT_EQ(page.solves().size(), 2u);
}

// With a cube linked, a state report makes the guide start again from that state, unless a solve
// is running. With the keyboard timer it changes nothing.
TEST_F(TimingFixture, CubeStateReportsGuideAgainOutsideASolve) {
    TimingPage page = open();
    const CubieCube turned = CubieCube::from_moves(moves("R"));
    page.on_cube_state(turned);  // keyboard timing: nothing
    EXPECT_TRUE(std::holds_alternative<KeyTimer>(page.phase()));
    // Linked but with no state known yet, the page waits; the report in the next line starts the
    // guide.
    page.on_link(true, std::nullopt);
    page.on_cube_state(CubieCube::solved());
    ASSERT_TRUE(smart_in<SmartTimer::Scrambling>(page));
    // One R of "R U" is done; the cube says it is solved after all.
    Cube cube{page};
    cube.turn("R", std::nullopt, t0);
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(smart_phase(page)).guide.pending, moves("U"));
    // The test's cube has to follow the report, or the next turn would send a state with the old R
    // still in it.
    cube.state = CubieCube::solved();
    page.on_cube_state(cube.state);
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(smart_phase(page)).guide.pending, page.scramble());
    // Escape starts the guide over from the cube as it is, through the solver.
    cube.turn("R", std::nullopt, t0);
    // The cube has R done and needs U to reach "R U". The solver's answer U' shows up as the
    // pending turn U, so the guide uses the inverse of what the solver returns.
    solver = FakeSolver("U'");
    page.start_over(cube.state);
    // Exactly one question to the solver, asked by start_over: the turns before it were followed
    // without one.
    EXPECT_EQ(solver.asked.size(), 1u);
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(smart_phase(page)).guide.pending, moves("U"));
    TimingPageProbe{page}.mark_moves_lost();  // outside a solve: nothing
    EXPECT_TRUE(smart_in<SmartTimer::Scrambling>(page));
}

// Tries on_link from each kind of phase. A link with a known state gives the smart timer, a link
// without one gives the wait, and no link gives the keyboard, even when a state comes along with
// it. What is already under way must survive a repeated report: a running keyboard time and a
// half-done guide are kept.
TEST_F(TimingFixture, TheLinkChoosesTheTimer) {
    {
        Store store = Store::open(db.path()).value();
        store.set_session_inspection(add_session(store, "Inspected", {}), true).value();
    }
    enum class Start { Keyboard, RunningKeyboard, Waiting, Smart };
    enum class Phase { Keyboard, Waiting, Smart };
    struct Case {
        Start start;
        bool linked;
        bool state_known;
        Phase phase;
    };
    for (const Case& c : {
             Case{Start::Keyboard, true, true, Phase::Smart},
             {Start::Keyboard, true, false, Phase::Waiting},
             {Start::Keyboard, false, false, Phase::Keyboard},
             {Start::RunningKeyboard, false, false, Phase::Keyboard},
             {Start::Waiting, true, true, Phase::Smart},
             {Start::Waiting, true, false, Phase::Waiting},
             {Start::Waiting, false, false, Phase::Keyboard},
             {Start::Smart, true, true, Phase::Smart},
             {Start::Smart, true, false, Phase::Waiting},
             {Start::Smart, false, true, Phase::Keyboard},
         }) {
        scrambles_made = 0;  // every case starts on "R U"
        TimingPage page = open();
        if (c.start == Start::RunningKeyboard) {
            // Inspection is on, so it takes two presses to get a time running: the first starts
            // the inspection, the second, held for a second, starts the time.
            page.on_space_down(t0);
            page.on_space_up(t0 + 1s);
            page.on_space_down(t0 + 2s);
            page.on_space_up(t0 + 3s);
        }
        if (c.start == Start::Waiting) page.on_link(true, std::nullopt);
        Cube cube{page};
        if (c.start == Start::Smart) {
            page.on_link(true, CubieCube::solved());
            cube.turn("R", std::nullopt, t0);  // one turn of the guide done
        }
        // The cube says it is solved: a new guide would ask for the whole scramble.
        const std::optional<CubieCube> state =
            c.state_known ? std::optional(CubieCube::solved()) : std::nullopt;
        page.on_link(c.linked, state);

        const auto what = [&] {
            return ::testing::Message() << int(c.start) << c.linked << c.state_known;
        };
        switch (c.phase) {
            case Phase::Keyboard:
                ASSERT_TRUE(std::holds_alternative<KeyTimer>(page.phase())) << what();
                // Hearing again that no cube is linked must not cost the user a time that is
                // running.
                EXPECT_EQ(key_timer(page).state(), c.start == Start::RunningKeyboard
                                                       ? State::Running
                                                       : State::Idle)
                    << what();
                // Also checks a key timer that was made on coming back from a cube: it has to take
                // the session's inspection setting and the present scramble.
                EXPECT_TRUE(key_timer(page).inspection()) << what();
                EXPECT_EQ(key_timer(page).scramble(), page.scramble()) << what();
                break;
            case Phase::Waiting:
                EXPECT_TRUE(std::holds_alternative<WaitingForCube>(page.phase())) << what();
                break;
            case Phase::Smart:
                ASSERT_TRUE(smart_in<SmartTimer::Scrambling>(page)) << what();
                // A running guide stays; a new one starts from the reported state.
                EXPECT_EQ(std::get<SmartTimer::Scrambling>(smart_phase(page)).guide.pending,
                          c.start == Start::Smart ? moves("U") : page.scramble())
                    << what();
                break;
        }
    }
}

TEST_F(TimingFixture, AStateThatCannotLeadToTheScrambleWaitsForTheCube) {
    TimingPage page = open();
    // One corner is twisted alone. Face turns keep the sum of all corner twists divisible by
    // three, so no sequence of turns leads from this state to any scramble.
    CubieCube twisted = CubieCube::solved();
    twisted.co[3] = 2;
    page.on_link(true, twisted);
    EXPECT_TRUE(std::holds_alternative<WaitingForCube>(page.phase()));
    EXPECT_EQ(page.status(), "cannot lead to the scramble: R U");
    EXPECT_EQ(page.clock_text(t0), (ClockText{"0.00", ClockKind::Plain}));
    // The status stays until another failure; the next report starts the guide.
    page.on_cube_state(CubieCube::solved());
    EXPECT_TRUE(smart_in<SmartTimer::Scrambling>(page));
    EXPECT_EQ(page.status(), "cannot lead to the scramble: R U");
}

// When saving fails the attempt is lost, but the page must go on: the next scramble comes, the key
// timer gets it, and the status names the time so that the user can write it down.
TEST_F(TimingFixture, ARefusedSolveIsDroppedWithItsEffectiveTimeInTheStatus) {
    {
        Store store = Store::open(db.path()).value();
        store.set_session_inspection(add_session(store, "Inspected", {}), true).value();
    }
    TimingPage page = open();
    // Makes each insert into solves fail while the rest of the database works. It is set up after
    // the page has opened.
    db.raw("CREATE TRIGGER refuse BEFORE INSERT ON solves BEGIN SELECT RAISE(ABORT, 'refused'); END");
    page.on_space_down(t0);
    page.on_space_up(t0);
    page.on_space_down(t0 + 15s);
    page.on_space_up(t0 + 15'500ms);  // +2
    // 10.34 s are measured and the +2 belongs to them, so the status says 12.34, the time that
    // would have counted.
    page.on_space_down(t0 + 15'500ms + 10'340ms);
    EXPECT_EQ(page.status(), "the solve (12.34) could not be saved: database: refused");
    EXPECT_TRUE(page.solves().empty());
    EXPECT_EQ(page.revision(), 0u);
    EXPECT_FALSE(TimingPageProbe{page}.solve_saved() || page.shown_solve() || page.last_records());
    EXPECT_EQ(page.scramble(), numbered_scramble(1));
    EXPECT_EQ(key_timer(page).scramble(), page.scramble());
    // The stopping press has not been let go, so the timer is still in Stopped.
    EXPECT_EQ(key_timer(page).state(), State::Stopped);

    // A refused smart solve brings its new guide all the same.
    page.on_link(true, CubieCube::solved());
    Cube cube{page};
    // "F D" is the second scramble. The solve runs from the D' at 1 s to the F' at 2 s, hence 1.00
    // in the status.
    cube.turn("F D", std::nullopt, t0);
    cube.turn("D'", std::nullopt, t0 + 1s);
    EXPECT_TRUE(cube.turn("F'", std::nullopt, t0 + 2s));
    EXPECT_EQ(page.status(), "the solve (1.00) could not be saved: database: refused");
    EXPECT_TRUE(page.solves().empty());
    EXPECT_EQ(page.scramble(), numbered_scramble(2));
    EXPECT_TRUE(smart_in<SmartTimer::Scrambling>(page));
}

TEST_F(TimingFixture, RecordsOfSavedSolves) {
    TimingPage page = open();
    const auto save = [&](std::uint32_t ms, Penalty penalty) {
        // Cleared before each save, so that the flags read afterwards come from this save and not
        // from an earlier one.
        TimingPageProbe{page}.solve_saved() = TimingPageProbe{page}.new_best_saved() = false;
        // Goes past the timers, so times and penalties can be chosen freely.
        TimingPageProbe{page}.save_solve(Solve{.scramble = page.scramble(), .time_ms = ms, .penalty = penalty},
                        SolveSource::Keyboard, std::nullopt);
        EXPECT_TRUE(TimingPageProbe{page}.solve_saved());
        EXPECT_EQ(page.last_records()->solve_id, page.solves().back().id);
        EXPECT_EQ(page.shown_solve(), page.solves().back().id);
        return page.last_records()->records;
    };
    EXPECT_EQ(save(11'000, Penalty::None), std::vector<NewRecord>{});  // nothing earlier
    EXPECT_FALSE(TimingPageProbe{page}.new_best_saved());

    // The 1 stands for the single. Then come the new time and the one it beat; the last value is
    // true when no other session has a better one.
    EXPECT_EQ(save(10'000, Penalty::None),
              (std::vector<NewRecord>{{1, SolveTime::time(10'000), SolveTime::time(11'000), true}}));
    EXPECT_TRUE(TimingPageProbe{page}.new_best_saved());

    // 9.87 + 2 counts 11.87: no single record; the mo3 of 11.00 10.00 11.87 is the first one.
    EXPECT_EQ(save(9'870, Penalty::PlusTwo), std::vector<NewRecord>{});
    EXPECT_FALSE(TimingPageProbe{page}.new_best_saved());
    // A DNF sets nothing, however fast.
    EXPECT_EQ(save(1'000, Penalty::Dnf), std::vector<NewRecord>{});

    // Beating the session but not another session's best is a session record.
    TimingPageProbe{page}.other_bests()[0] = SolveTime::time(8'000);
    // Averages add nothing here: the latest three solves include the DNF, and five solves are
    // reached for the first time, with no earlier ao5 to beat.
    EXPECT_EQ(save(9'000, Penalty::None),
              (std::vector<NewRecord>{{1, SolveTime::time(9'000), SolveTime::time(10'000), false}}));
    EXPECT_FALSE(TimingPageProbe{page}.new_best_saved());
    EXPECT_EQ(page.revision(), 5u);
    EXPECT_EQ(TimingPageProbe{page}.store().solves(page.current_session().id).value(), page.solves());
}

// Saving compares with the bests of the session that is current now, including solves saved
// before a switch.
TEST_F(TimingFixture, RecordsFollowTheSessionSwitch) {
    {
        Store store = Store::open(db.path()).value();
        add_session(store, "Fast", {5'000});
        add_session(store, "Slow", {20'000});
    }
    TimingPage page = open();
    const auto save = [&](std::uint32_t ms) {
        TimingPageProbe{page}.save_solve(Solve{.scramble = page.scramble(), .time_ms = ms}, SolveSource::Keyboard,
                        std::nullopt);
        return page.last_records()->records;
    };
    // The page opens on "Slow". 15.00 beats its 20.00 but not the 5.00 of "Fast", so the last
    // value is false.
    EXPECT_EQ(save(15'000),
              (std::vector<NewRecord>{{1, SolveTime::time(15'000), SolveTime::time(20'000), false}}));
    ASSERT_TRUE(page.select_session(0));
    EXPECT_EQ(save(6'000), std::vector<NewRecord>{});
    ASSERT_TRUE(page.select_session(1));
    // The time to beat is the 15.00 saved before the switch, not the 20.00 the session began with.
    EXPECT_EQ(save(14'000),
              (std::vector<NewRecord>{{1, SolveTime::time(14'000), SolveTime::time(15'000), false}}));
    // Two records at once. The single beats the 5.00 of "Fast". The mo3 goes from (20 + 15 + 14) /
    // 3, which is 16.333, to (15 + 14 + 4) / 3, which is 11.000, and counts overall because "Fast"
    // has just two solves and so no mo3.
    EXPECT_EQ(save(4'000),
              (std::vector<NewRecord>{{1, SolveTime::time(4'000), SolveTime::time(5'000), true},
                                      {3, SolveTime::time(11'000), SolveTime::time(16'333), true}}));
}

}  // namespace
}  // namespace tarvolen
