#pragma once
// The app's calls into the Timer page's session and solve actions, in one place: the
// message handler, the update hook and the file dialog's answer reach the page through
// these. Each needs `timing` present.

#include <cstdint>
#include <optional>
#include <span>

#include "app/timing/confirm_kind.hpp"
#include "app/timing/timing_action.hpp"
#include "cube-core/cubie_cube.hpp"
#include "storage/cstimer_import.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

struct AppState;

void handle_on_timing(AppState& state, TimingAction action, const std::optional<CubieCube>& cube);
void confirm_on_timing(AppState& state, ConfirmKind kind, std::int64_t solve_id);
// Whether the page wants a rebuild.
bool timing_take_events(AppState& state, vorla::Ui& ui, std::span<const vorla::UiEvent> events);
void confirm_import_on_timing(AppState& state, CsTimerExport exported);

}  // namespace tarvolen
