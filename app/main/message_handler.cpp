// The app's message handler: one AppMessage carried out on the app state. A message that
// needs the database while it is not open is dropped, and so is one that would change the
// store or leave the page while a csTimer import runs; only broken invariants stop.

#include <type_traits>
#include <utility>

#include "app/cube_view/cube_view.hpp"
#include "app/main/app_cube_view.hpp"
#include "app/main/app_state.hpp"
#include "app/main/link_events.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// Only hands the command to the Bluetooth thread and does not wait for its outcome, which arrives
// later as link events. Calling this before the link exists, or after its thread has ended, is a
// broken invariant and stops the app.
void send_command(AppState& state, LinkCommand command) {
    vorla::ensure(state.link.has_value(), "the link starts with the app");
    // The channel wakes the Bluetooth thread's runtime on every send.
    vorla::ensure(state.link->commands.send(command), "the Bluetooth thread is running");
}

// The visitor has no catch-all, so a new kind of look change does not compile until it is handled
// here.
void change_look(CubeLook& look, const CubeLookChange& change) {
    std::visit(vorla::Overloaded{
                   [&](const cube_look_change::SetShape& c) { look.set_shape(c.which, c.value); },
                   [&](const cube_look_change::SetLogo& c) { look.set_logo(c.on); },
                   [&](const cube_look_change::ResetShape&) { look.reset_shape(); },
                   [&](const cube_look_change::ResetColors&) { look.reset_colors(); },
               },
               change);
}

bool solve_listed(const TimingPage& timing, std::int64_t id) {
    for (const StoredSolve& solve : timing.solves())
        if (solve.id == id) return true;
    return false;
}

// Carries out a timing action in a fixed order: the rename field closes, the page handles the
// action, then the replay is checked against the solves that are left.
void handle_timing(AppState& state, TimingAction action) {
    if (std::holds_alternative<timing_action::RenameSession>(action)) {
        vorla::ensure(state.timing.has_value(), "renaming needs a session");
        state.statistics.stop_renaming();
    }
    if (!state.timing) return;
    // The cube's state counts here only while a smart cube is linked; a state left by the keyboard
    // cube is not passed on to the timer.
    const std::optional<CubieCube> known =
        cube_linked(state) && state.cube_known ? std::optional(state.cube_state) : std::nullopt;
    state.timing->handle(std::move(action), known);
    // The action may have changed the list of solves, so this must follow handle; before it, the
    // check would still see the old list.
    state.forget_unlisted_replay();
}

// The import holds the store's write lock on its own connection: a change from here would
// wait for it on the UI thread. Its window stays over the Statistics page until it ends.
bool held_back_during_import(const AppMessage& message) {
    namespace m = app_message;
    // Messages not named here, such as Replay, Look or Disconnect, still go through during an
    // import. A new message that writes to the store or changes the page has to be added.
    return std::holds_alternative<m::Timing>(message) || std::holds_alternative<m::Trainer>(message) ||
           std::holds_alternative<m::ConfirmDelete>(message) || std::holds_alternative<m::AnalyzeSolve>(message) ||
           std::holds_alternative<m::OpenPage>(message) || std::holds_alternative<m::ImportCsTimer>(message);
}

}  // namespace

bool AppState::importing() const { return timing && timing->importing(); }

bool AppState::takes_during_import(const AppMessage& message) const {
    return !importing() || !held_back_during_import(message);
}

// Drops the replay when its solve is no longer among the timing page's solves, and also when there
// is no timing page to look in.
void AppState::forget_unlisted_replay() {
    if (!analysis.replay) return;
    if (!timing || !solve_listed(*timing, analysis.replay->solve_id)) analysis.replay.reset();
}

// A message held back by an import returns before anything changes. For the others, a return
// inside a handler leaves only that handler, so mark_frame at the end still runs.
void AppState::handle_message(vorla::Ui& ui, AppMessage message) {
    namespace m = app_message;
    if (!takes_during_import(message)) return;
    const bool linked = cube_linked(*this);
    std::visit(
        vorla::Overloaded{
            [&](m::Connect) {
                // The new attempt clears the last failure's line at once, before its own outcome
                // is known.
                link_failure_shown = false;
                send_command(*this, LinkCommand::Connect);
            },
            [&](m::Disconnect) { send_command(*this, LinkCommand::Disconnect); },
            [&](m::ResetCubeState) {
                if (linked) {
                    // The cube takes the solved state as its own and reports it back.
                    send_command(*this, LinkCommand::ResetCubeState);
                    // Nothing is changed locally in this branch: the app's cube state follows once
                    // the cube's report arrives.
                    return;
                }
                // Both copies must be set: cube_state is what the app shows and passes on, while
                // the virtual cube is what the next typed letter turns. Resetting only the first
                // would let that turn start from the old position.
                virtual_cube.cube = CubieCube::solved();
                cube_state = CubieCube::solved();
                cube_known = true;
                cube_serial = 0;
            },
            [&](m::ResetView) {
                CubeView& view = app_cube_view(ui, cube_view);
                // A reconstructed solve is viewed with its cross face down, so resetting the view
                // on the Analysis page returns to that hold instead of the general one.
                if (page == Page::Analysis && analysis.replay && analysis.replay->reconstruction)
                    view.put_face_down(analysis.replay->reconstruction->cross_face);
                else
                    view.reset_view();
            },
            [&](m::Timing& timing_message) { handle_timing(*this, std::move(timing_message.action)); },
            [&](m::Trainer& trainer_message) {
                const vorla::Instant now = ui.now();
                if (trainer) {
                    // Unlike the timer, the trainer is also given the state of an unlinked cube,
                    // because it can be used with the keyboard cube.
                    const std::optional<CubieCube> known =
                        cube_known ? std::optional(cube_state) : std::nullopt;
                    const std::optional<std::string_view> device =
                        linked ? std::optional<std::string_view>(link_status.text) : std::nullopt;
                    trainer->handle(trainer_message.action, known, device, now);
                }
            },
            [&](m::ConfirmDelete confirm) {
                if (!timing) return;
                // The two renaming kinds concern the session and ignore solve_id; the remaining
                // kinds ask for a deletion to be confirmed.
                if (confirm.kind == ConfirmKind::StartRenaming)
                    statistics.start_renaming();
                else if (confirm.kind == ConfirmKind::StopRenaming)
                    statistics.stop_renaming();
                else
                    statistics.confirm_delete(*timing, confirm.kind, confirm.solve_id);
            },
            [&](m::Replay replay) {
                const vorla::Instant now = ui.now();
                // The control is applied first and the cube shown second, both with the same
                // instant, so the cube shows the replay as it stands after the control.
                analysis.control(replay.control, replay.value, now);
                analysis.show_on_cube(app_cube_view(ui, cube_view), now);
            },
            [&](m::AnalyzeSolve analyze) {
                if (!timing) return;
                const std::vector<StoredSolve>& solves = timing->solves();
                for (std::size_t i = 0; i < solves.size(); ++i) {
                    if (solves[i].id != analyze.solve_id) continue;
                    // Solves are numbered from 1 by their place in the list: the one at index 2 is
                    // loaded as solve 3. The page opens only when the id is found; an id no longer
                    // listed changes nothing.
                    analysis.load_solve(i + 1, solves[i]);
                    open_page(ui, Page::Analysis);
                    return;
                }
            },
            [&](m::ImportCsTimer) {
                // This message has to be taken out before it gets here, since a handler has no
                // access to the host's file dialog. During an import it is dropped earlier and
                // never reaches this line.
                vorla::broken_invariant("internal error: entered unreachable code: the file dialog is opened in update");
            },
            [&](m::OpenPage open) { open_page(ui, open.page); },
            [&](m::ToggleFocusMode) { focus_mode = !focus_mode; },
            [&](m::Look& look_message) {
                change_look(look, look_message.change);
                app_cube_view(ui, cube_view).set_look(look);
            },
            [&](m::CheckForUpdates) {
                if (!updater) return;
                update_state = update_state::Checking{};
                updater->start_check();
            },
            [&](m::InstallUpdate) {
                auto* ready = std::get_if<update_state::Ready>(&update_state);
                // Once the state is Installing there is no Ready to find, so a second press cannot
                // start another download.
                if (!updater || !ready) return;
                update_error.reset();
                // The release is copied because the assignment to update_state below destroys the
                // Ready that the pointer refers to. The version is copied next, before the release
                // is moved into the updater.
                Release release = ready->release;
                std::string version = release.version;
                updater->start_download(std::move(release));
                update_state = update_state::Installing{std::move(version)};
            },
            [&](m::DismissGreeting) { greeting.reset(); },
        },
        message);
    ui.mark_frame();
}

}  // namespace tarvolen
