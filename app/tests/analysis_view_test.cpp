/*
 * Checks the replay side of the Analysis page: a loaded solve, the position that controls and the
 * clock move, and what the cube view and the built widgets then show. Positions are milliseconds
 * into the solve, with -1 standing before the first turn, so that a turn at 0 ms can still be
 * undone. Instants are passed in by hand, so playing is tested without waiting. Tests that touch
 * widgets build the panel first, since its ids exist only after that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using namespace analysis_fixture;
using vorla::WidgetId;

using vorla::testing::t0;

// Turns at 100, 250, 250 and 400 ms.
StoredSolve four_turns() {
    // The two turns at 250 ms share a time, so stepping has to pass both at once in either
    // direction.
    return timed("R U F D", {100, 250, 250, 400});
}

// The solve number 3 is arbitrary here; the view comes back paused at -1, ready for a first
// control.
AnalysisView loaded(const StoredSolve& solve) {
    AnalysisView view;
    view.load_solve(3, solve);
    return view;
}

// The same many-turn solve every time: `count` turns 50 ms apart, cycling over the faces.
StoredSolve long_solve(std::size_t count) {
    // Sixty turns end at 50 * 59 = 2950 ms. Neighbouring turns are on different faces, so leaving
    // one out or doing one twice shows up in the cube's state.
    std::string turns;
    std::vector<std::uint32_t> times;
    const char* faces[] = {"R", "U", "F", "L", "D", "B'"};
    for (std::size_t i = 0; i < count; ++i) {
        turns += std::string(faces[i % 6]) + " ";
        times.push_back(static_cast<std::uint32_t>(50 * i));
    }
    return timed(turns, times, "R2 D B'");
}

// Members are built in the order they are declared: the root needs the Ui, and the cube widget
// needs the root. Keep that order when adding to them.
struct AnalysisCube : ::testing::Test {
    vorla::Ui ui{vorla::Fonts()};
    WidgetId root = ui.set_root(vorla::Style{});
    WidgetId cube = ui.custom(root, vorla::Style{}, CubeView{CubeLook{}});
    CubeView& view() { return built_cube_view(ui, cube); }

    // The cube after the first `count` turns of `solve`.
    static CubieCube after(const StoredSolve& solve, std::size_t count) {
        // Works out the expected cube straight from the scramble and the turns, without the view
        // or the replay, so that the tests compare against something independent.
        CubieCube state = CubieCube::from_moves(solve.scramble);
        std::size_t i = 0;
        for (const TimedMove& turn : solve.moves)
            if (i++ < count) state.apply_move(turn.move);
        return state;
    }
};

// A view without a solve has to take every call the page may make: the controls and the tick leave
// it without a replay, and the position text still reads as zero.
TEST(AnalysisViewState, FreshHasNoSolveOneTimesSpeedAndNoWidgetsAndIgnoresControls) {
    AnalysisView view;
    EXPECT_FALSE(view.replay);
    EXPECT_EQ(view.speed.selected_index(), 1u);
    EXPECT_EQ(view.speed.segments.at(1).label, "1x");
    EXPECT_EQ(view.speed.label, "Speed");
    EXPECT_FLOAT_EQ(view.speed_factor(), 1.0f);
    EXPECT_FALSE(view.speed_segments);
    EXPECT_EQ(view.time_label, WidgetId::none());
    EXPECT_EQ(view.slider, WidgetId::none());

    for (ReplayControl control : {ReplayControl::ToStart, ReplayControl::PlayPause, ReplayControl::ToEnd})
        view.control(control, 0, t0);
    view.tick(t0 + 1s);
    EXPECT_FALSE(view.replay);
    EXPECT_EQ(view.position_text(), "0.00 / 0.00");
}

// Loading over a solve that is already playing has to reset everything: the position, the playing
// state and the count of shown turns, beside the solve's own data.
TEST(AnalysisViewState, LoadingCopiesTheSolveAndStandsPausedBeforeTheFirstTurn) {
    AnalysisView view = loaded(four_turns());
    // Starts the first solve playing, so that the later check for a paused replay tests the second
    // load and not just the state of a fresh view.
    view.control(ReplayControl::PlayPause, 0, t0);
    const StoredSolve other = cfop();
    view.load_solve(9, other);
    const Replay& replay = *view.replay;
    EXPECT_EQ(replay.position, -1);
    EXPECT_FALSE(replay.playing());
    EXPECT_FALSE(replay.shown_turns);
    EXPECT_EQ(replay.number, 9u);
    // The number is the one passed to load_solve, while the id comes from the stored solve, which
    // the fixture sets to 7.
    EXPECT_EQ(replay.solve_id, 7);
    EXPECT_EQ(replay.scramble, other.scramble);
    EXPECT_EQ(replay.turns, other.moves.unpacked());
    EXPECT_EQ(replay.start_state, CubieCube::from_moves(other.scramble));
    ASSERT_TRUE(replay.reconstruction);
    EXPECT_EQ(replay.reconstruction->steps.size(), 7u);
    // The last segment starts at 5000 ms and has 14 turns 100 ms apart, so its last turn comes at
    // 5000 + 13 * 100 = 6300.
    EXPECT_EQ(replay.end(), 6300);
}

// Each row puts the replay at `from`, sends one control and expects the position `to`. Steps land
// on turn times, not on fixed distances: from 300, between two turns, a step back goes to 100,
// because the turns at 250 are the ones undone.
TEST(AnalysisViewState, ControlsMoveThePositionAndPause) {
    struct Case {
        std::int64_t from;
        ReplayControl control;
        float value;
        std::int64_t to;
    };
    // Not a number compares false with everything, so a clamp alone would not settle it; the
    // expected position for it is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-1, ReplayControl::StepForward, 0, 100},
        {100, ReplayControl::StepForward, 0, 250},  // both turns at 250 are done
        {250, ReplayControl::StepForward, 0, 400},
        {400, ReplayControl::StepForward, 0, 400},  // stays at the last turn
        {400, ReplayControl::StepBack, 0, 250},
        {250, ReplayControl::StepBack, 0, 100},  // past both turns at 250
        {100, ReplayControl::StepBack, 0, -1},
        {-1, ReplayControl::StepBack, 0, -1},
        {300, ReplayControl::StepBack, 0, 100},
        {300, ReplayControl::ToStart, 0, -1},
        {-1, ReplayControl::ToEnd, 0, 400},
        {100, ReplayControl::Seek, -7.0f, -1},
        {100, ReplayControl::Seek, 1e12f, 400},
        {100, ReplayControl::Seek, -1e30f, -1},
        {100, ReplayControl::Seek, nan, 0},
        {100, ReplayControl::Seek, 249.5f, 250},
        {100, ReplayControl::Seek, -0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " control " << int(c.control) << " " << c.value);
        AnalysisView view = loaded(four_turns());
        view.replay->position = c.from;
        // Gives the replay a running clock before the control, so the check below shows that the
        // control pauses even where the position does not change, as with a step forward at 400.
        view.replay->play_clock = t0;
        view.control(c.control, c.value, t0);
        EXPECT_EQ(view.replay->position, c.to);
        EXPECT_FALSE(view.replay->playing());
    }

    // A longer solve, since in the short one this value would be cut to 400. The half rounds up to
    // 1235, which is no turn's time: seeking does not snap to turns.
    AnalysisView longer = loaded(long_solve(60));
    longer.control(ReplayControl::Seek, 1234.5f, t0);
    EXPECT_EQ(longer.replay->position, 1235);

    // Without turns every control lands on -1 or 0.
    AnalysisView empty = loaded(timed("", {}));
    // There is no turn to go to in either direction, so the position stays before the start.
    for (ReplayControl control : {ReplayControl::StepForward, ReplayControl::StepBack}) {
        empty.control(control, 0, t0);
        EXPECT_EQ(empty.replay->position, -1);
    }
    // The end of a solve without turns is 0, which is also where the seek to 5 below is held.
    empty.control(ReplayControl::ToEnd, 0, t0);
    EXPECT_EQ(empty.replay->position, 0);
    empty.control(ReplayControl::Seek, 5, t0);
    EXPECT_EQ(empty.replay->position, 0);
}

// The position is worked out from where and when playing began, times the speed, rather than
// summed tick by tick, so late, repeated or backward ticks cannot make it drift.
TEST(AnalysisViewState, PlayingFollowsTheClockAtTheChosenSpeed) {
    AnalysisView view = loaded(long_solve(60));  // end 2950
    view.speed.select(2);
    view.control(ReplayControl::Seek, 1000, t0);
    view.control(ReplayControl::PlayPause, 0, t0);
    // Segment 2 is double speed: 1000 + 2 * 500 = 2000.
    view.tick(t0 + 500ms);
    EXPECT_EQ(view.replay->position, 2000);
    EXPECT_TRUE(view.replay->playing());
    view.tick(t0 - 1s);  // a clock behind the start counts as no time
    EXPECT_EQ(view.replay->position, 1000);

    // Space while playing pauses where it stands.
    view.tick(t0 + 500ms);
    view.control(ReplayControl::PlayPause, 0, t0 + 500ms);
    EXPECT_FALSE(view.replay->playing());
    // The clock goes on by 400 ms, but a paused replay must not take it up.
    view.tick(t0 + 900ms);
    EXPECT_EQ(view.replay->position, 2000);

    // Past the end playing stops there; Space then plays again from the start.
    view.control(ReplayControl::PlayPause, 0, t0 + 1s);
    // Two seconds at double speed would reach 2000 + 4000 = 6000, so the position is held at the
    // end, 2950, and playing stops.
    view.tick(t0 + 3s);
    EXPECT_EQ(view.replay->position, 2950);
    EXPECT_FALSE(view.replay->playing());
    view.control(ReplayControl::PlayPause, 0, t0 + 4s);
    EXPECT_EQ(view.replay->position, -1);
    // Playing began again at -1, so 101 ms at double speed give -1 + 202 = 201.
    view.tick(t0 + 4s + 101ms);
    EXPECT_EQ(view.replay->position, 201);

    // A solve without turns stops at 0 on the first frame.
    AnalysisView empty = loaded(timed("", {}));
    empty.control(ReplayControl::PlayPause, 0, t0);
    // The tick comes at the very instant playing began, so no time has passed and the end is still
    // reached.
    empty.tick(t0);
    EXPECT_EQ(empty.replay->position, 0);
    EXPECT_FALSE(empty.replay->playing());
}

// take_events tells its caller whether the panel must be built again: a click on a speed segment
// says yes, a click on the slider says no.
TEST(AnalysisViewState, ASpeedChangeWhilePlayingKeepsThePositionAndAsksForARebuild) {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    AnalysisView view = loaded(long_solve(60));
    // The speed segments and the slider get their ids only when the panel is built, and the clicks
    // below need them.
    ui.rebuild([&](vorla::Ui& u) { view.replay_panel(u, u.set_root(vorla::Style{}), bindings); });
    ASSERT_TRUE(view.speed_segments);

    view.control(ReplayControl::PlayPause, 0, t0);
    view.tick(t0 + 400ms);
    const std::vector<vorla::UiEvent> other{click(view.slider)};
    EXPECT_FALSE(view.take_events(ui, other, t0 + 400ms));
    const std::vector<vorla::UiEvent> faster{click(view.speed_segments->segments[2])};
    EXPECT_TRUE(view.take_events(ui, faster, t0 + 400ms));
    EXPECT_EQ(view.speed.selected_index(), 2u);
    // The same instant as the speed change: the time already played keeps its old speed. Counting
    // it all at double speed would jump to -1 + 800 = 799.
    view.tick(t0 + 400ms);
    EXPECT_EQ(view.replay->position, 399);  // -1 + 400
    // Only the 100 ms since the change run at double speed: 399 + 200 = 599.
    view.tick(t0 + 500ms);
    EXPECT_EQ(view.replay->position, 599);

    // While paused a new speed only changes what later playing does.
    view.control(ReplayControl::PlayPause, 0, t0 + 500ms);
    const std::vector<vorla::UiEvent> slower{click(view.speed_segments->segments[0])};
    EXPECT_TRUE(view.take_events(ui, slower, t0 + 600ms));
    EXPECT_EQ(view.replay->position, 599);
    EXPECT_FALSE(view.replay->playing());
    EXPECT_FLOAT_EQ(view.speed_factor(), 0.5f);
}

// Going on by a few turns queues them as animations; a larger jump, any step back and the first
// showing put the cube straight into its state. The rows run in order on one view, so each starts
// where the row before it ended.
TEST_F(AnalysisCube, SmallStepsOnAreAnimatedEverythingElseSetsTheState) {
    const StoredSolve solve = long_solve(60);
    AnalysisView analysis = loaded(solve);

    // The first showing after a load sets the state, even at -1.
    view().queue_turn(TurnAmount::Clockwise, Face::U, t0);
    analysis.show_on_cube(view(), t0);
    EXPECT_TRUE(view().turns().empty());
    EXPECT_EQ(view().cube(), after(solve, 0));
    EXPECT_EQ(analysis.replay->shown_turns, 0u);

    // The turns come every 50 ms from 0, so a seek to 150 has done four of them, three more than
    // the row before, and these are animated. The seek to 350 adds four and sets the state
    // instead. At 160 no further turn is due, so the three queued earlier are still listed.
    struct Case {
        const char* what;
        ReplayControl control;
        float value;
        std::size_t queued;  // animations waiting after the showing
        std::size_t done;
    };
    const Case cases[] = {
        {"one turn on", ReplayControl::StepForward, 0, 1, 1},
        {"three more", ReplayControl::Seek, 150, 3, 4},
        {"nothing moved", ReplayControl::Seek, 160, 3, 4},
        {"four more", ReplayControl::Seek, 350, 0, 8},
        {"one back", ReplayControl::StepBack, 0, 0, 7},
        {"to the end", ReplayControl::ToEnd, 0, 0, 60},
        {"to the start", ReplayControl::ToStart, 0, 0, 0},
        {"start to end", ReplayControl::ToEnd, 0, 0, 60},
    };
    vorla::Instant now = t0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += 1s;  // the animations queued before have ended
        analysis.control(c.control, c.value, now);
        analysis.show_on_cube(view(), now);
        EXPECT_EQ(view().turns().size(), c.queued);
        // The target state counts the queued turns as done, so it can be compared at once, without
        // waiting for the animations.
        EXPECT_EQ(view().target_state(), after(solve, c.done));
        EXPECT_EQ(analysis.replay->shown_turns, c.done);
    }

    // Without a solve the view is left alone.
    AnalysisView none;
    view().queue_turn(TurnAmount::Clockwise, Face::U, t0);
    none.show_on_cube(view(), t0);
    EXPECT_EQ(view().turns().size(), 1u);
}

// The stored position may be -1, but the text never shows a negative time. The last row seeks far
// past the end and also checks the form with minutes: 61234 ms reads 1:01.23.
TEST(AnalysisViewState, PositionTextShowsBeforeTheFirstTurnAsZero) {
    struct Case {
        StoredSolve solve;
        float seek;
        const char* text;
    };
    const Case cases[] = {
        {four_turns(), -1, "0.00 / 0.40"},
        {four_turns(), 250, "0.25 / 0.40"},
        {timed("", {}), -1, "0.00 / 0.00"},
        {timed("R U", {0, 61234}), 1e9f, "1:01.23 / 1:01.23"},
    };
    for (const Case& c : cases) {
        AnalysisView view = loaded(c.solve);
        view.control(ReplayControl::Seek, c.seek, t0);
        EXPECT_EQ(view.position_text(), c.text);
    }
}

// A control changes only the replay; the label and slider follow when refresh_widgets writes to
// them, without a new build of the panel.
TEST(AnalysisViewState, RefreshWritesTheBuiltLabelAndSliderAndSkipsStaleOnes) {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    AnalysisView view = loaded(four_turns());
    const auto build = [&] {
        ui.rebuild([&](vorla::Ui& u) { view.replay_panel(u, u.set_root(vorla::Style{}), bindings); });
    };
    build();
    // Both ids are kept aside to check these very widgets now, and the label's removal after the
    // next build.
    const WidgetId label = view.time_label;
    const WidgetId slider = view.slider;
    view.control(ReplayControl::Seek, 250, t0);
    view.refresh_widgets(ui);
    EXPECT_EQ(ui.text(label), "0.25 / 0.40");
    EXPECT_FLOAT_EQ(std::get<vorla::SliderContent>(ui.node(slider).content).value, 250.0f);

    // A panel built without a solve drops both ids; a stale pair is skipped.
    AnalysisView fresh;
    // Building the other view's panel removes the widgets of the first, which still holds its old
    // ids.
    ui.rebuild([&](vorla::Ui& u) { fresh.replay_panel(u, u.set_root(vorla::Style{}), bindings); });
    EXPECT_EQ(fresh.time_label, WidgetId::none());
    EXPECT_EQ(fresh.slider, WidgetId::none());
    EXPECT_FALSE(ui.contains(label));
    view.refresh_widgets(ui);  // must not stop on the removed widgets
    fresh.refresh_widgets(ui);
}

TEST(ReplayKeys, NamedKeysSendTheirControlsWhateverTheModifiers) {
    using vorla::Key;
    using vorla::NamedKey;
    // An empty control means that the key is not one of the replay's and is left to others.
    struct Case {
        Key key;
        std::optional<ReplayControl> control;
    };
    const Case cases[] = {
        {Key::named(NamedKey::space), ReplayControl::PlayPause},
        {Key::named(NamedKey::left), ReplayControl::StepBack},
        {Key::named(NamedKey::right), ReplayControl::StepForward},
        {Key::named(NamedKey::home), ReplayControl::ToStart},
        {Key::named(NamedKey::end), ReplayControl::ToEnd},
        {Key::named(NamedKey::up), std::nullopt},
        {Key::character(U' '), std::nullopt},
        {Key::function(5), std::nullopt},
    };
    // The lookup takes the key alone, so modifiers cannot change its answer. Space counts only as
    // the named key, not as the character.
    for (const Case& c : cases) EXPECT_EQ(replay_control_for_key(c.key), c.control);
    // Pins two of the enum's numbers, so that reordering its controls fails here.
    EXPECT_EQ(static_cast<int>(ReplayControl::PlayPause), 2);
    EXPECT_EQ(static_cast<int>(ReplayControl::StepForward), 3);
}

}  // namespace
}  // namespace tarvolen
