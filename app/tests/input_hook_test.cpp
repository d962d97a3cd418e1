// The input hook: the greeting's keys, the keyboard timer, the keyboard cube, the trainer's
// Escape and the replay keys.
#include <gtest/gtest.h>

#include "analysis/drill_setup.hpp"
#include "app/tests/app_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/tests/trainer_page_probe.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::NamedKey;

// Works only while the phase holds a KeyTimer; std::get throws for another alternative, which
// fails the test at once.
KeyTimer::State keys_state(const AppState& state) { return std::get<KeyTimer>(state.timing->phase()).state(); }

// What a user types for a turn as the trainer names it in its hold: "rr" for R2, "R" for R'.
std::string typed_in_hold(const Move& move, const Orientation& hold) {
    // The move names a face of the cube, while the keys name faces as the user sees them, so the
    // face is first taken back through the hold.
    const char letter = hold.unrotate_face(move.face).letter();
    const char lower = static_cast<char>(letter - 'A' + 'a');
    // A half turn has no letter of its own, so it is typed as two clockwise quarter turns.
    if (move.amount == TurnAmount::Half) return {lower, lower};
    return {move.amount == TurnAmount::Clockwise ? lower : letter};
}

TEST_F(AppFixture, TheGreetingTakesTheKeysUntilEnterOrEscape) {
    open_database();
    state.open_page(ui, Page::Timer);
    // Each closing key gets a fresh greeting, since the round before has closed the last one.
    for (NamedKey closing : {NamedKey::enter, NamedKey::escape}) {
        state.greeting = Greeting{"Hi", "there", "Thanks"};
        // The key that would start the timer must be swallowed: the greeting stays and the timer
        // remains idle.
        input({key(NamedKey::space)});
        EXPECT_TRUE(state.greeting.has_value());
        EXPECT_EQ(keys_state(state), KeyTimer::State::Idle);
        EXPECT_TRUE(ctx.rebuild);
        // The release of the swallowed space arrives together with the closing key; it must not
        // reach the timer as the end of a hold.
        input({key(NamedKey::space, false), key(closing)});
        EXPECT_FALSE(state.greeting.has_value());
        EXPECT_EQ(keys_state(state), KeyTimer::State::Idle);
    }
    // The same key as before, now without a greeting, reaches the timer.
    input({key(NamedKey::space)});
    EXPECT_NE(keys_state(state), KeyTimer::State::Idle);
    EXPECT_TRUE(ctx.animate);
}

TEST_F(AppFixture, TheTimerIgnoresKeyRepeats) {
    open_database();
    state.open_page(ui, Page::Timer);
    input({key(NamedKey::space)});
    ui.set_frame_instant(t0 + 1s);
    input({key(NamedKey::space, false)});
    // The state is kept rather than named: the test needs only that it is not Idle, survives a
    // repeat and changes on a fresh press.
    const KeyTimer::State started = keys_state(state);
    ASSERT_NE(started, KeyTimer::State::Idle);
    // The third argument marks the press as a repeat, as a held key sends it.
    input({key(NamedKey::space, true, true)});
    EXPECT_EQ(keys_state(state), started);
    input({key(NamedKey::space)});
    EXPECT_NE(keys_state(state), started);
    input({key(NamedKey::escape)});
    EXPECT_EQ(keys_state(state), KeyTimer::State::Idle);
}

TEST_F(AppFixture, ASolveLastsFromItsKeysInstantsHoweverLateTheHookRuns) {
    open_database();
    state.open_page(ui, Page::Timer);
    // The hook runs at t0 + 5 s each time, long after the keys.
    ui.set_frame_instant(t0 + 5s);
    // The second argument is the key's own instant. The solve runs from the release at 400 ms to
    // the press at 1,634 ms, which gives 1,234 ms; taken from the frame's instant, both would fall
    // on 5 s and the time would be 0.
    input({key(NamedKey::space)}, t0);
    input({key(NamedKey::space, false)}, t0 + 400ms);
    ASSERT_EQ(keys_state(state), KeyTimer::State::Running);
    input({key(NamedKey::space)}, t0 + 1'634ms);
    ASSERT_EQ(state.timing->solves().size(), 1u);
    EXPECT_EQ(state.timing->solves()[0].time_ms, 1'234u);
}

// The stop key adds one row to what the page keeps of the session: copying a list of 100,000
// solves and their statistics to grow it would hold back the frame that shows the new time.
TEST_F(AppFixture, TheFirstSolveInALargeSessionMovesNoneOfItsSolvesOrStatistics) {
    open_database();
    // Written straight to the database in one statement, which spares 2,000 separate calls. The
    // times repeat between 9,000 and 9,499 ms.
    db->raw("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
            "SELECT " + std::to_string(state.timing->current_session().id) +
            ", i, 'R U', 9000 + i % 500, 0, '', 'keyboard' FROM n");
    // The page does not know of rows added behind its back; selecting the session again loads
    // them.
    ASSERT_TRUE(state.timing->select_session(state.timing->current_index()).has_value());
    state.open_page(ui, Page::Timer);
    const TimingPage& page = *state.timing;
    // The addresses are taken before the solve and compared after it. A vector that has to grow
    // moves its elements to new storage, so an unchanged data() shows that there was room for one
    // more row and that the list was not rebuilt.
    const StoredSolve* rows = page.solves().data();
    const SolveTime* times = page.stats().times().data();
    const std::optional<SolveTime>* averages = page.stats().rolling_averages(5).data();

    input({key(NamedKey::space)}, t0);
    input({key(NamedKey::space, false)}, t0 + 400ms);
    input({key(NamedKey::space)}, t0 + 1'634ms);
    ASSERT_EQ(page.solves().size(), 2001u);
    EXPECT_EQ(page.solves().back().time_ms, 1'234u);
    // Guards against a cheap append that forgets the averages: the last rolling average has to be
    // the one that includes the new solve.
    EXPECT_EQ(page.stats().current_average(5), page.stats().rolling_averages(5).back());
    EXPECT_EQ(page.solves().data(), rows);
    EXPECT_EQ(page.stats().times().data(), times);
    EXPECT_EQ(page.stats().rolling_averages(5).data(), averages);
}

TEST_F(AppFixture, TheKeyboardCubeTurnsFaceLetters) {
    struct Case {
        const char* typed;
        std::vector<std::pair<Face, TurnAmount>> turns;
    };
    // A small letter turns clockwise and a capital the other way. Characters that name no face are
    // passed over without ending the text: in "é1 b" the b still turns, after a two-byte letter, a
    // digit and a space.
    const Case cases[] = {
        {"r", {{Face::R, TurnAmount::Clockwise}}},
        {"R", {{Face::R, TurnAmount::CounterClockwise}}},
        {"x", {}},
        {"rU", {{Face::R, TurnAmount::Clockwise}, {Face::U, TurnAmount::CounterClockwise}}},
        {"é1 b", {{Face::B, TurnAmount::Clockwise}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The list grows from case to case, so it is emptied to leave only this text's turns. The
        // cube itself is not reset, which is why it is compared with the state shown and not with
        // a fixed one.
        state.recent_turns.clear();
        input({text(c.typed)});
        std::vector<std::pair<Face, TurnAmount>> turned;
        for (const RecentTurn& t : state.recent_turns) turned.emplace_back(t.face, t.amount);
        EXPECT_EQ(turned, c.turns);
        EXPECT_EQ(ctx.rebuild, !c.turns.empty());
        EXPECT_EQ(state.cube_state, state.virtual_cube.cube);
    }
    EXPECT_EQ(view().target_state(), state.virtual_cube.cube);

    // With a cube connected, typed letters must no longer turn the virtual one.
    connect();
    update();
    state.recent_turns.clear();
    input({text("r")});
    EXPECT_TRUE(state.recent_turns.empty());
}

TEST_F(AppFixture, TheTrainersKeyboardCubeTurnsTheFacesAsShownAndTheViewFollowsIt) {
    open_database();
    // Set before the page opens, so that the drill found there is already one for the keyboard
    // cube.
    TrainerPageProbe{*state.trainer}.keyboard_cube() = true;
    state.open_page(ui, Page::Trainer);  // white cross down: yellow on top, green in front
    ASSERT_TRUE(TrainerPageProbe{*state.trainer}.drill().has_value());
    const auto* guiding = std::get_if<Guiding>(&TrainerPageProbe{*state.trainer}.drill()->phase);
    ASSERT_NE(guiding, nullptr);
    // A copy, because the guide changes with each turn typed and the whole path is needed again to
    // undo it.
    const Moves path = guiding->guide.pending;
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(view().target_state(), state.virtual_cube.cube);

    const Orientation hold = orientation_with_face_down(state.trainer->cross_face());
    for (const Move& move : path) {
        input({text(typed_in_hold(move, hold))});
        EXPECT_EQ(view().target_state(), state.virtual_cube.cube);
        // After the last turn the phase is no longer Guiding, so the pointer is null and there is
        // nothing left to check. Until then an empty done_count means that the turn left the path.
        if (const auto* still = std::get_if<Guiding>(&TrainerPageProbe{*state.trainer}.drill()->phase)) {
            ASSERT_TRUE(still->guide.done_count().has_value()) << "a shown turn was taken as a wrong one";
        }
    }
    ASSERT_TRUE(std::holds_alternative<Inspecting>(TrainerPageProbe{*state.trainer}.drill()->phase));

    // Undoing the setup solves the case.
    const std::size_t stored = state.trainer->drills().size();
    // Undoing takes the turns from last to first, each inverted: R U2 F' is undone by F U2 R'.
    for (auto move = path.rbegin(); move != path.rend(); ++move) input({text(typed_in_hold(move->inverse(), hold))});
    ASSERT_EQ(state.trainer->drills().size(), stored + 1);
    EXPECT_FALSE(state.trainer->drills().back().skipped);
    EXPECT_EQ(view().target_state(), state.virtual_cube.cube);
}

TEST_F(AppFixture, EscapeOnTheCaseSelectionGoesBackToTheDrill) {
    open_database();
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    // Copied, as the drill it is read from may be replaced by the keys that follow.
    const Case drilled = state.trainer->key_drill()->setup.drill_case;
    TrainerPageProbe{*state.trainer}.panel() = TrainerPanel::Selection;
    // Two separate presses in one batch: the first closes the selection, and the drill must still
    // hold the same case after the second.
    input({key(NamedKey::escape), key(NamedKey::escape)});
    EXPECT_EQ(state.trainer->panel(), TrainerPanel::Run);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    EXPECT_EQ(state.trainer->key_drill()->setup.drill_case, drilled);
}

TEST_F(AppFixture, AHeldEscapeOnTheTrainerActsOnce) {
    open_database();
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    const Case drilled = state.trainer->key_drill()->setup.drill_case;
    // Escape needs a hold to cancel, so the timer is first brought into Holding.
    input({key(NamedKey::space)});
    ASSERT_EQ(state.trainer->key_drill()->timer.state(), KeyTimer::State::Holding);
    // The first press cancels the hold and keeps the case; its repeats do nothing more.
    input({key(NamedKey::escape)});
    input({key(NamedKey::escape, true, true), key(NamedKey::escape, true, true)});
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    EXPECT_EQ(state.trainer->key_drill()->setup.drill_case, drilled);
    EXPECT_EQ(state.trainer->key_drill()->timer.state(), KeyTimer::State::Idle);
}

TEST_F(AppFixture, ReplayKeysStepThroughTheLoadedSolve) {
    open_database();
    NewSolve solve;
    // U' at 0 ms and R' at 100 ms undo the scramble R U. These two instants are the positions that
    // the keys below step between.
    std::vector<TimedMove> moves = {{0, Move{TurnAmount::CounterClockwise, Face::U}},
                                    {100, Move{TurnAmount::CounterClockwise, Face::R}}};
    solve.scramble = parse_moves("R U").value();
    solve.moves = PackedTimedMoves(moves);
    solve.source = SolveSource::SmartCube;
    // The solve goes into the store behind the page, so the session has to be selected again
    // before the analysis can find it.
    TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve).value();
    ASSERT_TRUE(state.timing->select_session(state.timing->current_index()).has_value());
    state.open_page(ui, Page::Analysis);
    ASSERT_TRUE(state.analysis.replay.has_value());

    struct Case {
        NamedKey key;
        std::int64_t position;
        bool playing;
    };
    // The order matters, as each key starts from where the last one left the replay. Home goes to
    // -1, before the move at 0, so the first step right lands on 0 and the second on 100. Up and
    // down change nothing, and space starts playing from the position reached.
    const Case cases[] = {
        {NamedKey::end, 100, false},   {NamedKey::home, -1, false}, {NamedKey::right, 0, false},
        {NamedKey::right, 100, false}, {NamedKey::left, 0, false},  {NamedKey::up, 0, false},
        {NamedKey::down, 0, false},    {NamedKey::space, 0, true},
    };
    for (const Case& c : cases) {
        input({key(c.key)});
        EXPECT_EQ(state.analysis.replay->position, c.position) << static_cast<int>(c.key);
        EXPECT_EQ(state.analysis.replay->playing(), c.playing);
    }
}

TEST_F(AppFixture, KeysOnStatisticsAndSettingsReachOnlyTheWidgets) {
    open_database();
    for (Page page : {Page::Statistics, Page::Settings}) {
        state.open_page(ui, page);
        // The same letter and key turn the cube and start the timer on other pages, so they would
        // show at once if they leaked through.
        input({text("r"), key(NamedKey::space)});
        EXPECT_TRUE(state.recent_turns.empty());
        EXPECT_FALSE(ctx.rebuild);
    }
}

}  // namespace
}  // namespace tarvolen
