/*
 * Adds the About widgets to a parent the caller owns, in the order they are shown. Whether the
 * build has an updater decides the status text and the button's state, and a click leaves only as
 * a CheckForUpdates message through the bindings.
 */
#include "app/settings_view/about_section.hpp"

#include <string>
#include <string_view>

#include "app/kit/view_kit.hpp"
#include "app/settings_view/about_build_settings.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/update/update_build_settings.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

namespace {

constexpr std::string_view no_updates = "This build does not look for updates.";

}  // namespace

void build_about_section(vorla::Ui& ui, vorla::WidgetId parent, const UpdateState& update,
                         bool looks_for_updates, AppBindings& bindings) {
    const vorla::Rgba muted = ui.theme().palette.text_muted;
    bold_label(ui, parent, "About");
    ui.label(parent, "tarvolen " + std::string(build_settings::program_version), vorla::Style{});
    ui.label(parent, build_settings::about_credits, text_look(muted, vorla::no_text_role, 400));

    vorla::Style status = text_look(muted, vorla::no_text_role, 400);
    status.layout.min_size.width = vorla::StyleLength::px(0);
    ui.label(parent, looks_for_updates ? update_status_line(update) : std::string(no_updates), status);

    vorla::Style look;
    look.flat = true;
    // The button is also disabled while an update step is running, so a second check cannot be
    // started from here meanwhile.
    look.disabled = !looks_for_updates || update_busy(update);
    // Only the missing updater is explained in the tooltip; a busy updater leaves it unset, and
    // the status line above is built from the update state.
    if (!looks_for_updates) look.tooltip = std::string(no_updates);
    const vorla::WidgetId button = ui.add(parent, vorla::ButtonContent{"Check for updates"}, look);
    bind_message(bindings, button, AppBinding::message(app_message::CheckForUpdates{}));
}

}  // namespace tarvolen
