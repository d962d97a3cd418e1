// Page switching: what the shared cube view shows on each page, the replayed solve and the
// trainer's entries.
#include <gtest/gtest.h>

#include "app/tests/app_fixture.hpp"

namespace tarvolen {
namespace {

using namespace testing;

std::vector<TimedMove> timed(std::string_view text, std::uint32_t step_ms = 100) {
    std::vector<TimedMove> out;
    std::uint32_t ms = 0;
    const Moves moves = parse_moves(text).value();
    for (const Move& move : moves) {
        out.push_back(TimedMove{ms, move});
        ms += step_ms;
    }
    return out;
}

TEST_F(AppFixture, TheFirstAnalysisEntryReplaysTheNewestSolveWithTurnsCrossDown) {
    open_database();
    add_solve("R U", timed("U' R'"));
    const std::int64_t newest_with_turns = add_solve("F D", timed("D' F'"));
    add_solve("L B", {});  // timed with the keyboard: no turns
    state.open_page(ui, Page::Analysis);

    const std::optional<Replay>& replay = state.analysis.replay;
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->solve_id, newest_with_turns);
    EXPECT_EQ(replay->number, 2u);
    ASSERT_TRUE(replay->reconstruction.has_value());
    CubeView expected{CubeLook{}};
    expected.put_face_down(replay->reconstruction->cross_face);
    EXPECT_EQ(view().view(), expected.view());
    EXPECT_NE(view().view(), view().home());  // the cross is not D, so the view turned
    EXPECT_EQ(view().target_state(), replay->start_state);
}

TEST_F(AppFixture, AnalysisWithOnlyKeyboardSolvesShowsTheSolvedCubeFromHome) {
    open_database();
    add_solve("R U", {});
    view().put_face_down(Face::R);
    view().show_state(CubieCube::from_moves(parse_moves("R").value()));
    state.open_page(ui, Page::Analysis);
    EXPECT_FALSE(state.analysis.replay.has_value());
    EXPECT_EQ(view().view(), view().home());
    EXPECT_EQ(view().cube(), CubieCube::solved());
}

TEST_F(AppFixture, LeavingAnalysisForTheTimerShowsTheScrambleAtOnce) {
    open_database();
    add_solve("F D", timed("D' F'"));
    state.open_page(ui, Page::Analysis);
    state.open_page(ui, Page::Timer);
    EXPECT_EQ(view().cube(), CubieCube::from_moves(state.timing->scramble()));
    EXPECT_TRUE(view().turns().empty());
}

TEST_F(AppFixture, EveryTrainerEntryRestartsTheAttemptButCaseTimesComeOnce) {
    open_database();
    state.cross_face_chosen = true;
    state.trainer->set_cross_face(Face::R, std::nullopt);
    state.open_page(ui, Page::Trainer);
    EXPECT_TRUE(state.case_times_ready);
    EXPECT_EQ(state.trainer->cross_face, Face::R);  // named by the settings
    state.trainer->case_times[Case::pll("T")] = 1234.0;  // stands in for the session's figures

    ASSERT_TRUE(state.trainer->key_drill.has_value());
    state.trainer->on_space_down(t0);
    state.trainer->on_space_up(t0 + 1s);
    ASSERT_NE(state.trainer->key_drill->timer.state(), KeyTimer::State::Idle);
    add_solve("R U", timed("U' R'"));
    state.open_page(ui, Page::Play);
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill.has_value());
    EXPECT_EQ(state.trainer->key_drill->timer.state(), KeyTimer::State::Idle);
    EXPECT_EQ(state.trainer->case_times.at(Case::pll("T")), 1234.0);
}

TEST_F(AppFixture, ReopeningTheShownPageChangesNothing) {
    open_database();
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill.has_value());
    const Case drilled = state.trainer->key_drill->setup.drill_case;
    state.trainer->on_space_down(t0);
    state.trainer->on_space_up(t0 + 1s);
    const KeyTimer::State running = state.trainer->key_drill->timer.state();
    ASSERT_NE(running, KeyTimer::State::Idle);
    state.handle_message(ui, app_message::OpenPage{Page::Trainer});  // its tab clicked again
    ASSERT_TRUE(state.trainer->key_drill.has_value());
    EXPECT_EQ(state.trainer->key_drill->timer.state(), running);
    EXPECT_EQ(state.trainer->key_drill->setup.drill_case, drilled);

    state.open_page(ui, Page::Timer);
    state.timing->on_space_down(t0);
    state.timing->on_space_up(t0 + 1s);
    const KeyTimer::State timing = std::get<KeyTimer>(state.timing->phase()).state();
    ASSERT_NE(timing, KeyTimer::State::Idle);
    state.handle_message(ui, app_message::OpenPage{Page::Timer});
    EXPECT_EQ(std::get<KeyTimer>(state.timing->phase()).state(), timing);
}

TEST_F(AppFixture, TheTrainersHoldLastsWhileItsPageIsShown) {
    open_database();
    const Quat home = view().home();
    state.open_page(ui, Page::Trainer);  // the white cross goes down
    EXPECT_NE(view().home(), home);
    state.open_page(ui, Page::Play);
    EXPECT_EQ(view().home(), home);
    EXPECT_EQ(view().view(), home);
}

TEST_F(AppFixture, AnalyzeSolveOpensTheReplayOrNothing) {
    open_database();
    const std::int64_t first = add_solve("R U", timed("U' R'"));
    add_solve("F D", timed("D' F'"));
    state.handle_message(ui, app_message::AnalyzeSolve{first + 100});
    EXPECT_EQ(state.page, Page::Play);
    state.handle_message(ui, app_message::AnalyzeSolve{first});
    EXPECT_EQ(state.page, Page::Analysis);
    ASSERT_TRUE(state.analysis.replay.has_value());
    EXPECT_EQ(state.analysis.replay->solve_id, first);
    EXPECT_EQ(state.analysis.replay->number, 1u);
}

}  // namespace
}  // namespace tarvolen
