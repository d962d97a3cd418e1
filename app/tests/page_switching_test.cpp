// Page switching: what the shared cube view shows on each page, the replayed solve and the
// trainer's entries.
#include <gtest/gtest.h>

#include "app/tests/app_fixture.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "cube-core/orientation.hpp"
#include "vorla-ui/ui/key_action.hpp"

namespace tarvolen {
namespace {

using namespace testing;

// Spaces the moves evenly from time 0: "U' R'" with the default step gives U' at 0 ms and R' at
// 100 ms. Text that does not parse throws from value() and fails the test.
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
    // The turns stored with each solve undo its scramble in reverse order, so F D is solved by D'
    // F'. The wanted solve sits in the middle: picking the newest of all would give number 3, and
    // picking the oldest with turns number 1.
    add_solve("R U", timed("U' R'"));
    const std::int64_t newest_with_turns = add_solve("F D", timed("D' F'"));
    add_solve("L B", {});  // timed with the keyboard: no turns
    state.open_page(ui, Page::Analysis);

    const std::optional<Replay>& replay = state.analysis.replay;
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->solve_id, newest_with_turns);
    EXPECT_EQ(replay->number, 2u);
    ASSERT_TRUE(replay->reconstruction.has_value());
    // A fresh view turned by the same call gives the expected orientation, so the test needs no
    // quaternion written out. The cross face comes from the reconstruction.
    CubeView expected{CubeLook{}};
    expected.put_face_down(replay->reconstruction->cross_face);
    EXPECT_EQ(view().view(), expected.view());
    EXPECT_NE(view().view(), view().home());  // the cross is not D, so the view turned
    EXPECT_EQ(view().target_state(), replay->start_state);
}

TEST_F(AppFixture, AnalysisWithOnlyKeyboardSolvesShowsTheSolvedCubeFromHome) {
    open_database();
    add_solve("R U", {});
    // The view is turned and given an unsolved cube first. Without this it would already be at
    // home and solved, and the checks below would pass even if opening the page did nothing.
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
    // An empty turn queue shows that the scramble was set directly rather than played out move by
    // move from the replay's cube.
    EXPECT_TRUE(view().turns().empty());
}

TEST_F(AppFixture, EveryTrainerEntryRestartsTheAttemptButCaseTimesComeOnce) {
    open_database();
    // With the cross face marked as chosen, opening the page must keep R instead of putting a face
    // of its own in place.
    state.cross_face_chosen = true;
    TrainerPageProbe{*state.trainer}.set_cross_face(Face::R, std::nullopt);
    state.open_page(ui, Page::Trainer);
    EXPECT_TRUE(state.case_times_ready);
    EXPECT_EQ(state.trainer->cross_face(), Face::R);  // named by the settings
    TrainerPageProbe{*state.trainer}.case_times()[Case::pll("T")] = 1234.0;  // stands in for the session's figures

    ASSERT_TRUE(state.trainer->key_drill().has_value());
    // Pressing space and letting go a second later takes the timer out of Idle. The assertion
    // after it matters: if the timer had never left Idle, finding it there after the second entry
    // would prove nothing.
    state.trainer->on_space_down(t0);
    state.trainer->on_space_up(t0 + 1s);
    ASSERT_NE(state.trainer->key_drill()->timer.state(), KeyTimer::State::Idle);
    // The stored solves change between the two visits, yet the planted 1234.0 must survive. Case
    // times gathered again on the second entry would not contain it.
    add_solve("R U", timed("U' R'"));
    state.open_page(ui, Page::Play);
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    EXPECT_EQ(state.trainer->key_drill()->timer.state(), KeyTimer::State::Idle);
    EXPECT_EQ(TrainerPageProbe{*state.trainer}.case_times().at(Case::pll("T")), 1234.0);
}

// Both timer pages are checked with a timer already under way, because a restart would show as a
// return to Idle. For the trainer the drilled case is compared too, since a new attempt could draw
// another one. The second opening goes through the message that a click on the tab sends.
TEST_F(AppFixture, ReopeningTheShownPageChangesNothing) {
    open_database();
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    const Case drilled = state.trainer->key_drill()->setup.drill_case;
    state.trainer->on_space_down(t0);
    state.trainer->on_space_up(t0 + 1s);
    const KeyTimer::State running = state.trainer->key_drill()->timer.state();
    ASSERT_NE(running, KeyTimer::State::Idle);
    state.handle_message(ui, app_message::OpenPage{Page::Trainer});  // its tab clicked again
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    EXPECT_EQ(state.trainer->key_drill()->timer.state(), running);
    EXPECT_EQ(state.trainer->key_drill()->setup.drill_case, drilled);

    state.open_page(ui, Page::Timer);
    state.timing->on_space_down(t0);
    state.timing->on_space_up(t0 + 1s);
    // The phase is a variant, and std::get throws if it holds something other than a KeyTimer, so
    // this line also requires the page to be in its keyboard-timer phase.
    const KeyTimer::State timing = std::get<KeyTimer>(state.timing->phase()).state();
    ASSERT_NE(timing, KeyTimer::State::Idle);
    state.handle_message(ui, app_message::OpenPage{Page::Timer});
    EXPECT_EQ(std::get<KeyTimer>(state.timing->phase()).state(), timing);
}

TEST_F(AppFixture, TheTrainersHoldLastsWhileItsPageIsShown) {
    open_database();
    // Home itself is compared, not just the current view: the trainer moves the orientation that
    // the view returns to, and leaving the page has to put back both.
    const Quat home = view().home();
    state.open_page(ui, Page::Trainer);  // the white cross goes down
    EXPECT_NE(view().home(), home);
    state.open_page(ui, Page::Play);
    EXPECT_EQ(view().home(), home);
    EXPECT_EQ(view().view(), home);
}

// The Trainer page's side panel built into the fixture's window, its cube view kept.
void build_trainer_panel(AppFixture& f) {
    // The cube view's id is stored in the state because the handlers under test reach the view
    // through it. The panel is built after it under the same root, so its controls have real
    // widget ids to click.
    f.ui.rebuild([&](vorla::Ui& u) {
        const vorla::WidgetId root = u.set_root(vorla::Style{});
        f.state.cube_view = u.custom(root, vorla::Style{}, CubeView{CubeLook{}});
        f.state.confetti = u.custom(root, vorla::Style{}, Confetti{});
        f.state.trainer->cases_panel(u, root, f.state.bindings);
    });
}

// What the page asks the user to hold: a keyboard-timer case set up from solved, or the
// keyboard cube as it stands.
CubieCube attempt_shown(const AppState& state) {
    // Without a key drill the attempt is on the keyboard cube, whose current state is the answer.
    // With one, the setup moves are applied to a solved cube.
    if (!state.trainer->key_drill()) return state.virtual_cube.cube;
    CubieCube cube = CubieCube::solved();
    cube.apply_moves(state.trainer->key_drill()->setup.moves);
    return cube;
}

TEST_F(AppFixture, TrainerOptionsBringTheCubeViewToTheNewAttemptInItsHold) {
    open_database();
    state.open_page(ui, Page::Trainer);
    ASSERT_TRUE(state.trainer->key_drill().has_value());
    // Returns a function instead of an event, because a segment's widget id is known only once the
    // panel has been built. The id is looked up when the step runs, after its own rebuild. The
    // probe member and index are captured by value since they outlive this call.
    const auto segment = [&](SegmentedState& (TrainerPageProbe::*control)(), std::size_t at) {
        return [=](TrainerPage& page) -> vorla::UiEvent {
            TrainerPageProbe probe{page};
            return vorla::UiEvent::Click{0, 1, (probe.*control)().built->segments.at(at), {}};
        };
    };
    // The colour is changed with a key step sent to the select's button, so no list has to be
    // opened: Down moves from white to yellow and Up moves back.
    const auto colour = [](vorla::KeyAction step) {
        return [=](TrainerPage& page) -> vorla::UiEvent {
            const vorla::WidgetId select = TrainerPageProbe{page}.cross_color_select().last_build->button;
            return vorla::UiEvent::KeyAction{vorla::action_value(step), select, {}};
        };
    };
    struct Step {
        const char* what;
        std::function<vorla::UiEvent(TrainerPage&)> event;
        Face cross;
        bool keyboard_cube;
    };
    // The steps build on each other, and the last two fields give the state expected after each.
    // Yellow chosen in the second step still holds in the third, so D is expected there although
    // only the cube control was clicked. Reordering the rows means working out these fields again.
    const Step steps[] = {
        {"Plain cube to Keyboard cube", segment(&TrainerPageProbe::cube_control, 1), Face::U, true},
        {"White to Yellow", colour(vorla::KeyAction::Down), Face::D, true},
        {"Keyboard cube to Plain cube", segment(&TrainerPageProbe::cube_control, 0), Face::D, false},
        {"Yellow to White", colour(vorla::KeyAction::Up), Face::U, false},
        {"PLL to OLL", segment(&TrainerPageProbe::set_control, 1), Face::U, false},
        {"OLL to Cross", segment(&TrainerPageProbe::set_control, 0), Face::U, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The panel is rebuilt before the event is made, so the event carries ids that belong to
        // the controls now in the window.
        build_trainer_panel(*this);
        const std::vector<vorla::UiEvent> events{step.event(*state.trainer)};
        update(events);
        ASSERT_EQ(state.trainer->cross_face(), step.cross);
        ASSERT_EQ(state.trainer->key_drill().has_value(), !step.keyboard_cube);
        // The expected home is worked out from the cross face alone: the whole cube is turned
        // until that face is down, and the faces then named by U and F define the orientation.
        const Orientation hold = orientation_with_face_down(step.cross);
        EXPECT_EQ(view().home(), home_orientation(hold.rotate_face(Face::U), hold.rotate_face(Face::F)));
        EXPECT_EQ(view().view(), view().home());
        EXPECT_EQ(view().target_state(), attempt_shown(state));
    }

    // An option that leaves the attempt and the hold leaves the view where the user turned it.
    view().put_face_down(Face::R);
    const Quat turned = view().view();
    build_trainer_panel(*this);
    const std::vector<vorla::UiEvent> slow{segment(&TrainerPageProbe::order_control, 1)(*state.trainer)};
    update(slow);
    // Shows that the click did reach its control; otherwise an unchanged view could simply mean
    // that nothing had happened.
    ASSERT_TRUE(TrainerPageProbe{*state.trainer}.focus_slow());
    EXPECT_EQ(view().view(), turned);
}

TEST_F(AppFixture, AnalyzeSolveOpensTheReplayOrNothing) {
    open_database();
    const std::int64_t first = add_solve("R U", timed("U' R'"));
    add_solve("F D", timed("D' F'"));
    // No solve has an id this far past the first, so the message must leave the page as it was.
    // The second message names the older of the two solves, which tells opening the requested
    // replay apart from opening the newest.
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
