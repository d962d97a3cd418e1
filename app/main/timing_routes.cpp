/*
 * Forwards each call to the timing page held by the AppState, adding the state's statistics where
 * a delete or an import is to be confirmed.
 */
#include "app/main/timing_routes.hpp"

#include <utility>

#include "app/main/app_state.hpp"

namespace tarvolen {

void handle_on_timing(AppState& state, TimingAction action, const std::optional<CubieCube>& cube) {
    state.timing->handle(std::move(action), cube);
}

void confirm_on_timing(AppState& state, ConfirmKind kind, std::int64_t solve_id) {
    state.timing->confirm_delete(state.statistics, kind, solve_id);
}

bool timing_take_events(AppState& state, vorla::Ui& ui, std::span<const vorla::UiEvent> events) {
    return state.timing->take_events(ui, events);
}

void confirm_import_on_timing(AppState& state, CsTimerExport exported) {
    // Called on the class, not the object: the confirmation works from the statistics and the
    // export alone.
    TimingPage::confirm_import(state.statistics, std::move(exported));
}

}  // namespace tarvolen
