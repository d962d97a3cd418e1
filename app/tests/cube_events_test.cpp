// Cube events on the app state: turns, state reports, lost moves and the link's status, as
// the update hook takes them from the link.
#include <gtest/gtest.h>

#include "app/main/frame_texts.hpp"
#include "app/tests/app_fixture.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;

TEST_F(AppFixture, TheTwentyFifthTurnDropsTheFirst) {
    // Only this first turn is of F, so an R at the front afterwards means the oldest entry was
    // dropped. The list stops growing at its limit while the serial goes on to 25.
    send(turn(Face::F, 0, 1));
    for (std::uint8_t i = 2; i <= 25; ++i) send(turn(Face::R, 0, i));
    update();
    ASSERT_EQ(state.recent_turns.size(), RecentTurns::limit);
    EXPECT_EQ(state.recent_turns.front().face, Face::R);
    EXPECT_EQ(state.cube_serial, 25);
    EXPECT_TRUE(ctx.rebuild);
}

TEST_F(AppFixture, AfterAConnectTurnsWaitForTheFirstStateReport) {
    open_database();
    state.open_page(ui, Page::Timer);
    send(turn(Face::U, 0, 1));
    connect();
    // Direction 1 is what reads back below as CounterClockwise. This turn comes after the connect,
    // so it is listed among the recent turns but not applied: the state still shows U alone until
    // the cube has reported where it stands.
    send(turn(Face::R, 1, 2));
    update();
    EXPECT_FALSE(state.cube_known);
    EXPECT_EQ(state.cube_state, CubieCube::from_moves(parse_moves("U").value()));  // before the connect
    ASSERT_EQ(state.recent_turns.size(), 1u);  // the connect emptied them
    EXPECT_EQ(state.recent_turns.front().amount, TurnAmount::CounterClockwise);
    EXPECT_TRUE(std::holds_alternative<WaitingForCube>(state.timing->phase()));

    const CubieCube reported = CubieCube::from_moves(parse_moves("R U").value());
    // The first report after a connect is taken whole. Neither its state, R U, nor its serial, 9,
    // follows from the turns counted so far, and both are adopted anyway.
    send(report(reported, 9));
    update();
    EXPECT_TRUE(state.cube_known);
    EXPECT_EQ(state.cube_serial, 9);
    EXPECT_EQ(state.cube_state, reported);
    EXPECT_EQ(view().target_state(), reported);
}

TEST_F(AppFixture, OnAnalysisTurnsAreNotQueuedOnTheView) {
    state.open_page(ui, Page::Analysis);
    // The tracked state still moves to U while Analysis is open. Only the animation queue on the
    // view is left alone.
    send(turn(Face::U, 0, 1));
    update();
    EXPECT_TRUE(view().turns().empty());
    EXPECT_EQ(state.cube_state, CubieCube::from_moves(parse_moves("U").value()));
}

TEST_F(AppFixture, StateReportsAreCheckedAgainstTheCountedMoves) {
    const CubieCube r = CubieCube::from_moves(parse_moves("R").value());
    const CubieCube u = CubieCube::from_moves(parse_moves("U").value());
    struct Case {
        const char* name;
        CubieCube reported;
        std::uint8_t serial;
        CubieCube tracked;  // after the report
        std::string log;
    };
    // Each round brings the tracked cube to R at serial 1 before its report arrives. A report of U
    // at serial 4 is for another moment and changes nothing, while the same U at serial 1
    // contradicts the counted move and replaces it.
    const Case cases[] = {
        {"another serial is ignored, whatever it says", u, 4, r, ""},
        {"an equal report says nothing", r, 1, r, ""},
        {"a mismatch is followed", u, 1, u,
         "tarvolen: the moves give " + r.to_facelets() + ", the cube says " + u.to_facelets() +
             "; following the cube\n"},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second round would start at serial 1, left by the round before, and its
        // solved report with serial 0 would be ignored as another serial instead of resetting the
        // cube.
        state.cube_known = false;  // as after a connect: the next report is taken whole
        send(report(CubieCube::solved(), 0));
        update();
        send(turn(Face::R, 0, 1));
        update();
        // Counted before the report, so that the check below can tell whether the report disturbed
        // a turn already queued.
        const std::size_t queued = view().turns().size();
        send(report(c.reported, c.serial));
        EXPECT_EQ(captured([&] { update(); }), c.log);
        EXPECT_EQ(state.cube_state, c.tracked);
        EXPECT_EQ(view().target_state(), c.tracked);
        // A view already on its way to the reported state keeps its animation.
        if (c.tracked == r) {
            EXPECT_EQ(view().turns().size(), queued);
        }
    }
}

TEST_F(AppFixture, AMismatchRestartsTheGuideAndIdlesTheKeyboardTimer) {
    open_database();
    state.open_page(ui, Page::Timer);
    state.timing->on_space_down(t0);
    state.timing->on_space_up(t0 + 1s);
    // The hold and release must have moved the timer out of Idle first, or finding it Idle at the
    // end would prove nothing.
    ASSERT_NE(std::get<KeyTimer>(state.timing->phase()).state(), KeyTimer::State::Idle);
    // No turn has been sent, so a report of U at serial 0 disagrees with the solved cube the state
    // starts from.
    send(report(CubieCube::from_moves(parse_moves("U").value()), 0));
    captured([&] { update(); });
    EXPECT_EQ(std::get<KeyTimer>(state.timing->phase()).state(), KeyTimer::State::Idle);
}

TEST_F(AppFixture, AMismatchDuringASmartSolveKeepsTheSolveWithoutItsMoves) {
    open_database();
    state.open_page(ui, Page::Timer);
    connect();
    send(report(CubieCube::solved(), 0));
    update();
    // The scramble "R U", then the first turn of the solve.
    send(turn(Face::R, 0, 1));
    send(turn(Face::U, 0, 2));
    // The scramble is complete after serial 2, so this U' at serial 3 is what starts the solve.
    // The cube now stands at R U U', which is R.
    send(turn(Face::U, 1, 3));
    update();
    const auto* timer = std::get_if<SmartTimer>(&state.timing->phase());
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(std::holds_alternative<SmartTimer::Solving>(timer->phase()));

    // Serial 3 is the last one counted, so the report is compared rather than ignored. Solved
    // against the counted R is a mismatch in the middle of the solve.
    send(report(CubieCube::solved(), 3));
    captured([&] { update(); });
    // Fetched again because the update may have replaced what the phase holds, which would leave
    // the earlier pointer dangling.
    timer = std::get_if<SmartTimer>(&state.timing->phase());
    ASSERT_NE(timer, nullptr);
    const auto* solving = std::get_if<SmartTimer::Solving>(&timer->phase());
    ASSERT_NE(solving, nullptr);
    // The solve goes on, marked as having lost moves, since the counted turns no longer lead to
    // the cube's state.
    EXPECT_TRUE(solving->moves_lost);
    EXPECT_EQ(state.cube_state, CubieCube::solved());
}

TEST_F(AppFixture, LostMovesAreLoggedAndTheCubeShownAtOnce) {
    const CubieCube cube = CubieCube::from_moves(parse_moves("F2 D").value());
    connect();
    send(report(CubieCube::solved(), 0));
    send(turn(Face::R, 0, 1));
    update();
    // The event carries the cube's state, its serial 17 and the 3 that opens the log line. State
    // and serial are both taken over without replaying any turn.
    send(CubeEvent{CubeEvent::Resynced{cube, 17, 3}});
    EXPECT_EQ(captured([&] { update(); }),
              "tarvolen: 3: moves did not arrive; following the cube's state (serial 17)\n");
    EXPECT_EQ(state.cube_state, cube);
    EXPECT_EQ(state.cube_serial, 17);
    // This compares the cube the view shows now, not the target of its queue. With no turns left
    // either, the jump is immediate and the R sent earlier is not animated on top of it.
    EXPECT_EQ(view().cube(), cube);
    EXPECT_TRUE(view().turns().empty());
}

TEST_F(AppFixture, ADisconnectShowsTheVirtualCubeAndForgetsTheDevice) {
    // L differs from the B reported below, so the checks after the disconnect can tell the virtual
    // cube from the device's last state.
    state.virtual_cube.cube = CubieCube::from_moves(parse_moves("L").value());
    connect();
    send(CubeEvent{CubeEvent::HardwareInfo{"TestCube", "2.1", "1.0", "2023-05"}});
    send(CubeEvent{CubeEvent::Battery{80}});
    send(report(CubieCube::from_moves(parse_moves("B").value()), 3));
    update();
    // The text is built from the name, the second field and the date; the third field, "1.0", does
    // not appear in it.
    EXPECT_EQ(state.device_info, "TestCube, firmware 2.1, made 2023-05");
    EXPECT_EQ(state.battery, 80);

    send(LinkStatus::idle());
    update();
    EXPECT_FALSE(state.device_info.has_value());
    EXPECT_FALSE(state.battery.has_value());
    EXPECT_EQ(state.cube_state, state.virtual_cube.cube);
    EXPECT_EQ(state.cube_serial, 0);
    EXPECT_EQ(view().cube(), state.virtual_cube.cube);
    EXPECT_TRUE(view().turns().empty());
    EXPECT_FALSE(view().gyro_active());
}

// A failed Connect says why beside Connect, under the header bar, on the page it was pressed
// on; opening another page, its dismiss button or the next Connect puts the line away, while
// the chip keeps saying the connection failed.
TEST_F(AppFixture, AFailedConnectIsSaidBesideConnectUntilTheUserMovesOn) {
    // Rebuilds the interface first, so that the dismiss button's id and the row's style belong to
    // the current state. The row is found as the button's parent; it is built even with nothing to
    // say and merely hidden, which counts here as no line.
    const auto line = [&]() -> std::optional<std::string> {
        ui.rebuild([&](vorla::Ui& u) { state.view(u); });
        const vorla::WidgetId row = ui.parent(state.link_failure_dismiss).value();
        if (ui.node(row).build.given_style.hidden) return std::nullopt;
        return std::string(ui.text(ui.children(row).at(0)));
    };
    const auto fail = [&] {
        send(LinkStatus::failed("no adapter"));
        update();
    };
    EXPECT_EQ(line(), std::nullopt);
    fail();
    EXPECT_EQ(line(), "Smart cube: no adapter");
    EXPECT_TRUE(frame_notices(state).empty()) << "not over every page";

    state.open_page(ui, Page::Timer);
    EXPECT_EQ(line(), std::nullopt);
    // Changing the page hides only the line. The link status itself stays Failed.
    EXPECT_EQ(state.link_status.tag, LinkStatus::Failed);

    fail();
    // Besides checking that the line is back, this call rebuilds the interface, so the click below
    // aims at a button that exists.
    ASSERT_TRUE(line());
    const std::vector<vorla::UiEvent> dismissed{vorla::UiEvent::Click{0, 1, state.link_failure_dismiss, {}}};
    update(dismissed);
    EXPECT_TRUE(ctx.rebuild);
    EXPECT_EQ(line(), std::nullopt);

    fail();
    ASSERT_TRUE(line());
    // One message does both jobs: it puts the old failure away and passes a Connect command on to
    // the link.
    state.handle_message(ui, app_message::Connect{});
    EXPECT_EQ(line(), std::nullopt);
    EXPECT_EQ(link_commands.try_receive(), std::optional(LinkCommand::Connect));
}

TEST_F(AppFixture, TheLinkStartsWithTheApp) {
    state.link.reset();
    // The statement runs in a child process, so the abort does not end the test run. The text must
    // appear in what that process writes to stderr.
    EXPECT_DEATH(update(), ::testing::HasSubstr("the link starts with the app"));
}

}  // namespace
}  // namespace tarvolen
