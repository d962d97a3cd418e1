// What the shown page follows from the state rather than from any one handler: the shared
// cube view's picture and the trainer's hold on it, and the page's clock. One step at the end
// of every hook brings them to the state, as an immediate-mode toolkit derives its frame, so a
// handler has nothing to remember; a hook that asked for no frame changed nothing, and the
// step then does nothing.

#include "app/main/app_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// Whether the shown page's clock moves on its own, so that frames must follow.
bool clock_runs(const AppState& state) {
    if (state.page == Page::Timer && state.timing) return state.timing->clock_runs();
    if (state.page == Page::Trainer && state.trainer) return state.trainer->clock_runs();
    return false;
}

// The clock labels are rewritten in place: a rebuild hands a label only what differs from
// the last build, so a clock written between builds would keep its text otherwise.
void show_clock(AppState& state, vorla::Ui& ui) {
    if (state.page == Page::Timer && state.timing) state.timing->update_clock(ui);
    if (state.page == Page::Trainer && state.trainer) state.trainer->update_clock(ui);
}

}  // namespace

void AppState::derive_shown(HookContext& ctx) {
    const bool running = clock_runs(*this);
    if (running) ctx.animate = true;
    if (!ctx.rebuild && !ctx.animate) return;
    // The first frame's update comes before the view built the cube.
    if (!cube_view.is_none()) sync_cube_view(ctx.ui);
    show_clock(*this, ctx.ui);
}

}  // namespace tarvolen
