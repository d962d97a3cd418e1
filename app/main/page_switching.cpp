// Switching pages. The cube view is shared by every page, so a switch brings it to what the
// new page is about: the trainer's hold, the replayed solve with its cross down, or the
// state the page times or drills. The trainer's per-case figures come from the session once
// a run, at its first visit.

#include <optional>
#include <utility>
#include <vector>

#include "analysis/drill_setup.hpp"
#include "analysis/reconstruction.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/main/app_cube_view.hpp"
#include "app/main/app_state.hpp"
#include "app/main/link_events.hpp"
#include "cube-core/orientation.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// The case a keyboard-timer drill sets up on a real cube, which the view shows in its place;
// a drill on the keyboard cube shows that cube as it is turned.
std::optional<CubieCube> attempt_state(const TrainerPage& trainer) {
    if (!trainer.key_drill()) return std::nullopt;
    CubieCube state = CubieCube::solved();
    state.apply_moves(trainer.key_drill()->setup.moves);
    return state;
}

// What the cube view shows on the current page without a connected cube.
CubieCube page_state(const AppState& state) {
    if (state.page == Page::Timer && state.timing) return CubieCube::from_moves(state.timing->scramble());
    if (state.page == Page::Trainer && state.trainer)
        if (auto shown = attempt_state(*state.trainer)) return *shown;
    return state.virtual_cube.cube;
}

// The trainer's hold: the cube seen with its cross face down, as the page names the faces.
std::pair<Face, Face> trainer_hold(const TrainerPage& trainer) {
    const Orientation hold = orientation_with_face_down(trainer.cross_face());
    return {hold.rotate_face(Face::U), hold.rotate_face(Face::F)};
}

std::optional<CubieCube> known_state(const AppState& state) {
    return state.cube_known ? std::optional(state.cube_state) : std::nullopt;
}

void enter_analysis(AppState& state, vorla::Ui& ui) {
    if (!state.analysis.replay && state.timing) {
        const std::vector<StoredSolve>& solves = state.timing->solves();
        for (std::size_t i = solves.size(); i-- > 0;) {
            if (solves[i].moves.empty()) continue;  // keyboard solves have no turns
            state.analysis.load_solve(i + 1, solves[i]);
            break;
        }
    }
    const vorla::Instant now = ui.now();
    CubeView& view = app_cube_view(ui, state.cube_view);
    const std::optional<Replay>& replay = state.analysis.replay;
    // Both leave the gyro inactive; the cross goes down as the solver held the cube.
    if (replay && replay->reconstruction)
        view.put_face_down(replay->reconstruction->cross_face);
    else
        view.reset_view();
    if (!replay)
        view.show_state(CubieCube::solved());
    else
        state.analysis.replay->shown_turns.reset();
    state.analysis.show_on_cube(view, now);
}

void leave_analysis(AppState& state, vorla::Ui& ui) {
    const CubieCube shown =
        cube_linked(state) && state.cube_known ? state.cube_state : page_state(state);
    app_cube_view(ui, state.cube_view).show_state(shown);
}

}  // namespace

void AppState::open_page(vorla::Ui& ui, Page next) {
    // The rail sends its tab for the page already shown too: that must not drop a drill
    // being set up or a running timer.
    if (next == page) return;
    read_session();
    link_failure_shown = false;  // the user moved on
    const Page old = page;
    page = next;
    if (next == Page::Trainer) {
        enter_trainer(ui);
    } else {
        // The trainer set a home of its own.
        if (old == Page::Trainer) app_cube_view(ui, cube_view).set_home(Face::U, Face::F);
        if (next == Page::Analysis) enter_analysis(*this, ui);
    }
    if (old == Page::Analysis && next != Page::Analysis) leave_analysis(*this, ui);
    if (next == Page::Timer && timing) {
        // Keyboard timing goes back to idle; a known cube is guided from where it is.
        timing->start_over(cube_linked(*this) ? known_state(*this) : std::nullopt);
    }
    ui.mark_frame();
}

void AppState::sync_cube_view(vorla::Ui& ui) {
    if (page == Page::Analysis) return;
    CubeView& view = app_cube_view(ui, cube_view);
    // An option of the trainer may have changed the cross colour, so its hold too; an
    // unchanged hold keeps the view where the user turned it.
    if (page == Page::Trainer && trainer) {
        const auto [up, front] = trainer_hold(*trainer);
        if (view.home() != home_orientation(up, front)) view.set_home(up, front);
    }
    if (cube_linked(*this)) return;
    const CubieCube target = page_state(*this);
    if (view.target_state() != target) view.show_state(target);
}

void AppState::enter_trainer(vorla::Ui& ui) {
    const std::optional<CubieCube> known = known_state(*this);
    if (!case_times_ready && trainer && timing) {
        std::vector<Reconstruction> analysed;
        analysed.reserve(timing->solves().size());
        for (const StoredSolve& solve : timing->solves()) {
            if (solve.moves.empty()) continue;
            auto reconstruction =
                Reconstruction::analyse(CubieCube::from_moves(solve.scramble), solve.moves.unpacked());
            if (reconstruction) analysed.push_back(std::move(*reconstruction));
        }
        std::vector<const Reconstruction*> list;
        list.reserve(analysed.size());
        for (const Reconstruction& r : analysed) list.push_back(&r);
        trainer->first_entry(list, cross_face_chosen, known);
        cross_face_chosen = true;
        case_times_ready = true;
    }
    if (!trainer) return;
    trainer->enter(known, cube_linked(*this));
    const auto [up, front] = trainer_hold(*trainer);
    app_cube_view(ui, cube_view).set_home(up, front);
}

}  // namespace tarvolen
