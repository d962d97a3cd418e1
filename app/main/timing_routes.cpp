#include "app/main/timing_routes.hpp"

#include "app/main/app_state.hpp"

namespace tarvolen {

// The Timer page's actions arrive with the session panels; until then they are dropped.
void handle_on_timing(AppState&, TimingAction, const std::optional<CubieCube>&) {}
void confirm_on_timing(AppState&, ConfirmKind, std::int64_t) {}
bool timing_take_events(AppState&, vorla::Ui&, std::span<const vorla::UiEvent>) { return false; }
void confirm_import_on_timing(AppState&, CsTimerExport) {}

}  // namespace tarvolen
