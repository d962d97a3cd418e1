/*
 * Adds a button for each entry of penalty_choices and binds it to a SetPenalty action carrying the
 * solve's id. The button that matches the solve's present penalty is bound too, so pressing it
 * sets the same penalty again.
 */
#include "app/timing/penalty_buttons.hpp"

#include <string>

#include "app/timing/timing_binding.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

// The fill kind of the accent button.
constexpr std::uint8_t accent_fill = 1;

void penalty_buttons(vorla::Ui& ui, vorla::WidgetId row, const StoredSolve& solve, std::uint8_t other,
                     AppBindings& bindings) {
    for (const auto& [text, penalty] : penalty_choices) {
        vorla::Style look;
        look.variant = solve.penalty == penalty ? accent_fill : other;
        const vorla::WidgetId button = ui.add(row, vorla::ButtonContent{std::string(text)}, look);
        bind_timing(bindings, button, timing_action::SetPenalty{solve.id, penalty});
    }
}

}  // namespace tarvolen
