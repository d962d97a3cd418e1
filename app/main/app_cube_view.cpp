/*
 * Turns stored widget ids back into the live cube view and confetti, and asks the Ui for a new
 * frame after each lookup that finds its widget.
 */
#include "app/main/app_cube_view.hpp"

#include <optional>

#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

CubeView& app_cube_view(vorla::Ui& ui, vorla::WidgetId id) {
    CubeView& view = built_cube_view(ui, id.is_none() ? std::nullopt : std::optional(id));
    ui.mark_frame();
    return view;
}

Confetti* app_confetti(vorla::Ui& ui, vorla::WidgetId id) {
    // Returns before mark_frame, so asking for confetti not yet built causes no repaint.
    if (id.is_none()) return nullptr;
    Confetti* confetti = ui.custom_widget<Confetti>(id);
    vorla::ensure(confetti != nullptr, "the confetti is a Confetti");
    ui.mark_frame();
    return confetti;
}

}  // namespace tarvolen
