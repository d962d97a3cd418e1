// The message handler: link commands, the cube's state and view, the look, the update and
// the invariants that stop the program.
#include <gtest/gtest.h>

#include "app/tests/app_fixture.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/update/updater.hpp"
#include "vorla-ui/ui/key_action.hpp"

namespace tarvolen {
namespace {

using namespace testing;
namespace m = app_message;

// Checks how the app state handles messages, given directly to `handle_message` or produced by a
// click or key event passed to `update`. Results are read from the state's fields, from the cube
// view and from the commands waiting on `link_commands`. Tests about solves open the database
// first, and tests driven by events first create the widgets that the events name. The last test
// breaks preconditions on purpose and expects the process to stop with a given text.
TEST_F(AppFixture, ResetCubeStateWithoutACubeShowsSolvedAtOnce) {
    // Turning R first takes both the virtual cube and the shown state away from solved, so the
    // checks below cannot pass on the starting state.
    for (const CubeEvent& e : state.virtual_cube.turn(TurnAmount::Half, Face::R, t0)) state.on_cube_event(ui, e);
    const std::uint8_t serial = state.virtual_cube.serial;
    // Its button, clicked: the update hook shows the state the message left.
    const vorla::WidgetId reset = ui.panel(root, vorla::Style{});
    state.bindings.bind(reset, AppBinding::message(m::ResetCubeState{}));
    const vorla::UiEvent click = vorla::UiEvent::Click{0, 1, reset, {}};
    update(std::span(&click, 1));
    EXPECT_EQ(state.virtual_cube.cube, CubieCube::solved());
    // The reset solves the virtual cube but leaves its serial running, while the app's own
    // `cube_serial` goes back to 0.
    EXPECT_EQ(state.virtual_cube.serial, serial);
    EXPECT_EQ(state.cube_state, CubieCube::solved());
    EXPECT_EQ(state.cube_serial, 0);
    EXPECT_EQ(view().cube(), CubieCube::solved());
    EXPECT_TRUE(view().turns().empty());
    // With no cube connected the reset is purely local, so nothing may be queued for the link.
    EXPECT_FALSE(link_commands.try_receive().has_value());
}

TEST_F(AppFixture, ResetCubeStateWithACubeSendsOneCommandOnly) {
    connect();
    // Gives the app a state other than solved and a serial other than 0, so an unwanted local
    // reset would show.
    send(report(CubieCube::from_moves(parse_moves("R").value()), 2));
    update();
    state.handle_message(ui, m::ResetCubeState{});
    EXPECT_EQ(link_commands.try_receive(), LinkCommand::ResetCubeState);
    EXPECT_FALSE(link_commands.try_receive().has_value());
    // With a cube connected, the handler only passes the command on. The shown state and serial
    // stay as last reported and are not reset in advance.
    EXPECT_EQ(state.cube_state, CubieCube::from_moves(parse_moves("R").value()));
    EXPECT_EQ(state.cube_serial, 2);
}

TEST_F(AppFixture, ConnectAndDisconnectGoToTheLink) {
    state.handle_message(ui, m::Connect{});
    state.handle_message(ui, m::Disconnect{});
    // The commands come out in the order they were sent, one for each message.
    EXPECT_EQ(link_commands.try_receive(), LinkCommand::Connect);
    EXPECT_EQ(link_commands.try_receive(), LinkCommand::Disconnect);
}

TEST_F(AppFixture, LookChangesReachTheViewAndTheLaterValueWins) {
    // Shape index 0 is the roundness. Setting it twice shows that the second value replaces the
    // first and is not added to it: 0.3, not 0.5.
    state.handle_message(ui, m::Look{cube_look_change::SetShape{0, 0.2f}});
    state.handle_message(ui, m::Look{cube_look_change::SetShape{0, 0.3f}});
    state.handle_message(ui, m::Look{cube_look_change::SetLogo{false}});
    EXPECT_EQ(state.look.roundness, 0.3f);
    EXPECT_FALSE(state.look.logo);
    // The view holds the new look with no `update` in between, so the handler itself passes the
    // change on.
    EXPECT_EQ(view().scene().look, state.look);
    // Resetting the shape restores the default roundness only; the logo, switched off above, stays
    // off.
    state.handle_message(ui, m::Look{cube_look_change::ResetShape{}});
    EXPECT_EQ(state.look.roundness, CubeLook{}.roundness);
    EXPECT_FALSE(state.look.logo);
}

TEST_F(AppFixture, FocusModeAndTheGreetingFollowTheirMessages) {
    state.greeting = Greeting{"Hi", "there", "Thanks"};
    // The two messages are independent: one turns focus mode on, and the other empties the
    // optional greeting.
    state.handle_message(ui, m::ToggleFocusMode{});
    state.handle_message(ui, m::DismissGreeting{});
    EXPECT_TRUE(state.focus_mode);
    EXPECT_FALSE(state.greeting.has_value());
}

TEST_F(AppFixture, InstallUpdateStartsOneDownloadOfTheReadyRelease) {
    // The updater has to exist here, so that the first message is ignored because no release is
    // ready and not because there is no updater.
    state.updater.emplace(UpdateEndpoint{}, std::filesystem::temp_directory_path() / "tarvolen-unused",
                          ContextHandle{});
    state.handle_message(ui, m::InstallUpdate{});  // nothing is ready
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));

    state.update_state = update_state::Ready{Release{"0.9.0", "setup.exe", "00", 4}};
    // An error left from an earlier attempt, there to show that starting a new installation clears
    // it.
    state.update_error = "The update did not work: before";
    state.handle_message(ui, m::InstallUpdate{});
    const auto* installing = std::get_if<update_state::Installing>(&state.update_state);
    ASSERT_NE(installing, nullptr);
    EXPECT_EQ(installing->version, "0.9.0");
    EXPECT_FALSE(state.update_error.has_value());
    state.handle_message(ui, m::InstallUpdate{});  // a second click while installing
    // Reads the variant again instead of using `installing`, which would dangle if the second
    // message had replaced the stored state.
    EXPECT_EQ(std::get<update_state::Installing>(state.update_state).version, "0.9.0");
}

TEST_F(AppFixture, MessagesWithoutTheDatabaseAreDropped) {
    // Neither the database nor the updater has been set up in this test. Each of these messages
    // must return without effect, leaving the page and the update state as they were.
    state.handle_message(ui, m::Timing{timing_action::NextScramble{}});
    state.handle_message(ui, m::ConfirmDelete{ConfirmKind::Solve, 4});
    state.handle_message(ui, m::AnalyzeSolve{4});
    state.handle_message(ui, m::Trainer{trainer_action::Skip{}});
    state.handle_message(ui, m::CheckForUpdates{});
    EXPECT_EQ(state.page, Page::Play);
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));
}

TEST_F(AppFixture, DeletingTheAnalysedSolveUnloadsIt) {
    open_database();
    NewSolve solve;
    solve.scramble = parse_moves("R").value();
    // The counterclockwise R undoes the scramble R, so the recorded turns form a complete solve.
    const std::vector<TimedMove> turns = {{0, Move{TurnAmount::CounterClockwise, Face::R}}};
    solve.moves = PackedTimedMoves(turns);
    solve.source = SolveSource::SmartCube;
    // The same solve is stored twice, so the two entries differ only in their ids and the replay
    // has to be matched by id.
    const std::int64_t kept = TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve).value();
    const std::int64_t shown = TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve).value();
    // The solves went straight into the store through the probe, so the current session is
    // selected again before any message refers to them.
    ASSERT_TRUE(state.timing->select_session(state.timing->current_index()).has_value());

    state.handle_message(ui, m::AnalyzeSolve{shown});
    // Deleting a different solve must leave the loaded replay alone; only deleting the one on
    // show, below, unloads it.
    state.handle_message(ui, m::Timing{timing_action::DeleteSolve{kept}});
    ASSERT_TRUE(state.analysis.replay.has_value());
    state.handle_message(ui, m::Timing{timing_action::DeleteSolve{shown}});
    EXPECT_FALSE(state.analysis.replay.has_value());
}

TEST_F(AppFixture, TheReplayIsUnloadedByTheStatisticsDialogAndTheSessionChooserToo) {
    open_database();
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 2; ++i)
        ids.push_back(add_solve("R", {{0, Move{TurnAmount::CounterClockwise, Face::R}}}));
    // Builds the widgets of the current page. The ids of the dialog's buttons and of the session
    // chooser are known only after this, so it has to run before any event is aimed at them.
    const auto build = [&] { ui.rebuild([&](vorla::Ui& u) { state.view(u); }); };
    const auto click = [&](vorla::WidgetId button) {
        const vorla::UiEvent event = vorla::UiEvent::Click{0, 1, button, {}};
        update(std::span(&event, 1));
    };

    state.handle_message(ui, m::AnalyzeSolve{ids[1]});
    state.open_page(ui, Page::Statistics);
    // This only opens the confirmation dialog. The solve is deleted by the click on its first
    // button, which takes the count from two to one.
    state.handle_message(ui, m::ConfirmDelete{ConfirmKind::Solve, ids[1]});
    build();
    const std::optional<PendingConfirm>& confirm = StatisticsViewProbe{state.statistics}.confirm();
    ASSERT_TRUE(confirm && confirm->dialog.built);
    click(confirm->dialog.built->buttons[0]);
    EXPECT_EQ(state.timing->solves().size(), 1u);
    EXPECT_FALSE(state.analysis.replay.has_value());

    // Adds a second session and goes back to the first, where `ids[0]` still exists, so that the
    // chooser has another session to move to.
    state.handle_message(ui, m::Timing{timing_action::NewSession{}});
    ASSERT_TRUE(state.timing->select_session(0).has_value());
    state.handle_message(ui, m::AnalyzeSolve{ids[0]});
    state.open_page(ui, Page::Timer);
    build();
    ASSERT_TRUE(state.timing->session_chooser().last_build.has_value());
    // Pressing Down on the chooser's button moves from session 0 to session 1. The replay belongs
    // to a solve of the session being left, so it has to go.
    const vorla::UiEvent down = vorla::UiEvent::KeyAction{static_cast<std::uint8_t>(vorla::KeyAction::Down),
                                                          state.timing->session_chooser().last_build->button, {}};
    update(std::span(&down, 1));
    EXPECT_EQ(state.timing->current_index(), 1u);
    EXPECT_FALSE(state.analysis.replay.has_value());
}

TEST_F(AppFixture, BrokenInvariantsStopWithTheirText) {
    // `run` brings about one broken precondition and then triggers the code that relies on it;
    // `text` must appear in the output of the dying process.
    struct Case {
        const char* text;
        std::function<void(AppFixture&)> run;
    };
    // The import case breaks no state: its message is meant to be dealt with in `update`, so
    // handing it straight to `handle_message` reaches the branch marked unreachable.
    const Case cases[] = {
        {"the link starts with the app",
         [](AppFixture& f) {
             f.state.link.reset();
             f.state.handle_message(f.ui, m::Connect{});
         }},
        {"the Bluetooth thread is running",
         [](AppFixture& f) {
             // Dropping the receiving end makes the send fail, which the handler takes to mean
             // that the Bluetooth thread is gone.
             f.link_commands.reset();
             f.state.handle_message(f.ui, m::Disconnect{});
         }},
        {"the cube view is built",
         [](AppFixture& f) {
             f.state.cube_view = vorla::WidgetId::none();
             f.state.handle_message(f.ui, m::ResetView{});
         }},
        {"the cube view is a CubeView",
         [](AppFixture& f) {
             // The id names an existing widget of the wrong type, unlike the case above, where
             // there is no widget at all.
             f.state.cube_view = f.state.confetti;
             f.state.handle_message(f.ui, m::ResetView{});
         }},
        {"renaming needs a session",
         [](AppFixture& f) { f.state.handle_message(f.ui, m::Timing{timing_action::RenameSession{"A"}}); }},
        {"internal error: entered unreachable code: the file dialog is opened in update",
         [](AppFixture& f) { f.state.handle_message(f.ui, m::ImportCsTimer{}); }},
        {"the confetti is a Confetti",
         [](AppFixture& f) {
             f.state.confetti = f.state.cube_view;
             // The pending flag makes `update` look up the confetti widget, and the id now leads
             // to the cube view.
             f.state.confetti_pending = true;
             f.open_database();
             f.update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A death test runs its statement in a child process, so the damage done by `run` never
        // reaches this one and all cases can share the same fixture.
        EXPECT_DEATH(c.run(*this), ::testing::HasSubstr(c.text));
    }
}

}  // namespace
}  // namespace tarvolen
