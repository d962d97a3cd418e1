/*
 * Builds the header row and the link failure line from the app state, adding widgets in the order
 * they stand in the row. The texts come from the frame text functions, so the code here settles
 * style, order and bindings. The bar's buttons do no work themselves: each is bound to an app
 * message that the message handler carries out. The failure line's dismiss button is the
 * exception, since its id is stored in the state instead of being bound here.
 */
#include "app/main/header_bar.hpp"

#include <optional>
#include <string>

#include "app/kit/view_kit.hpp"
#include "app/main/app_state.hpp"
#include "app/main/frame_icons.hpp"
#include "app/main/frame_style.hpp"
#include "app/main/frame_texts.hpp"
#include "app/messages/app_bindings.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using namespace frame_style;
using vorla::WidgetId;

constexpr std::uint8_t title_text = 4;

void build_titles(vorla::Ui& ui, WidgetId bar, const AppState& state) {
    // The room the chip and the buttons leave: a long subtitle wraps before they do.
    Style block = column(2);
    // With a zero basis and a grow factor of 1 the titles claim no width of their own and take
    // what the other children of the bar leave over.
    block.layout.flex_basis = StyleLength::px(0);
    block.layout.flex_grow = 1;
    const WidgetId id = ui.panel(bar, block);
    // The title style's size at regular weight, which the style would make bold.
    Style title = text_look(std::nullopt, title_text, 400);
    title.explicit_flags |= vorla::explicit_field::font_weight;
    ui.label(id, page_title(state.page), title);
    ui.label(id, page_subtitle(state), text_look(ui.theme().palette.text_muted, vorla::no_text_role, 400));
}

// Adds nothing when the update state has no text to show. The installing label gets no binding, so
// only the ready state's button can send InstallUpdate.
void build_update_control(vorla::Ui& ui, WidgetId bar, const UpdateState& update, AppBindings& bindings) {
    const std::optional<UpdateControl> control = update_control(update);
    if (!control) return;
    ui.key("update");
    if (!control->button) {
        ui.label(bar, control->text, Style{});
        return;
    }
    Style look;
    look.variant = 1;
    look.tooltip = "Download the new version, install it and start again";
    const WidgetId button = ui.add(bar, vorla::ButtonContent{control->text}, look);
    bind_message(bindings, button, AppBinding::message(app_message::InstallUpdate{}));
}

void build_status_chip(vorla::Ui& ui, WidgetId bar, const AppState& state) {
    const vorla::Theme& theme = ui.theme();
    Style chip = centred_row(8);
    pad(chip, 14, 14, 8, 8);
    chip.background = theme.palette.surface;
    rounded(chip, theme.metrics.radius_large);
    const WidgetId id = ui.panel(bar, chip);

    const LinkChip link = link_chip(state.link_status, theme.palette);
    Style icon = text_look(link.color, vorla::no_text_role, 400);
    ui.icon(id, link_icon(link.icon), fixed_size(icon, 18, 18));
    Style text;
    text.tooltip = state.device_info;
    ui.label(id, link.text, text);

    // Without a battery reading the chip ends after the link text.
    if (!state.battery) return;
    const BatteryIcon level = battery_icon_for(*state.battery);
    // A low level colours the icon alone; the percentage beside it stays muted at every level.
    Style battery = text_look(level == BatteryIcon::low ? theme.palette.warning : theme.palette.text_muted,
                              vorla::no_text_role, 400);
    ui.icon(id, battery_icon(level), fixed_size(battery, 18, 18));
    ui.label(id, std::to_string(*state.battery) + "%", text_look(theme.palette.text_muted, vorla::no_text_role, 400));
}

void build_link_button(vorla::Ui& ui, WidgetId bar, const LinkStatus& link, AppBindings& bindings) {
    // Only the Connected tag offers Disconnect; every other tag, including those of a link still
    // being made, offers Connect. The label and the bound message both follow this one flag, so
    // they cannot disagree, and a busy link disables the button whichever label it has.
    const bool connected = link.tag == LinkStatus::Connected;
    Style look;
    if (!connected) look.variant = 1;
    look.disabled = link_busy(link);
    const WidgetId button = ui.add(bar, vorla::ButtonContent{connected ? "Disconnect" : "Connect"}, look);
    bind_message(bindings, button,
                 connected ? AppBinding::message(app_message::Disconnect{})
                           : AppBinding::message(app_message::Connect{}));
}

}  // namespace

WidgetId build_header_bar(vorla::Ui& ui, WidgetId parent, const AppState& state, AppBindings& bindings) {
    Style bar = centred_row(12);
    pad(bar, 24, 24, 14, 14);
    // In focus mode the row is still built, only hidden, so its widgets and bindings exist either
    // way.
    bar.hidden = state.focus_mode;
    const WidgetId id = ui.panel(parent, bar);
    build_titles(ui, id, state);
    build_update_control(ui, id, state.update_state, bindings);
    ui.key("chip");
    build_status_chip(ui, id, state);
    build_link_button(ui, id, state.link_status, bindings);

    const WidgetId reset =
        icon_button(ui, id, reset_view_icon(), "Reset view (Ctrl+R)", 20, std::nullopt, false,
                    state.page == Page::Statistics);
    bind_message(bindings, reset, AppBinding::message(app_message::ResetView{}));
    const WidgetId focus = icon_button(ui, id, focus_icon(), "Focus mode (Ctrl+F)", 20);
    bind_message(bindings, focus, AppBinding::message(app_message::ToggleFocusMode{}));
    return id;
}

// Builds the row even when there is no error line, hidden and with an empty label, so the state's
// dismiss id is renewed on each build and belongs to the current row.
WidgetId build_link_failure(vorla::Ui& ui, WidgetId parent, AppState& state) {
    const std::optional<std::string> line = link_failure_line(state);
    Style look = centred_row(8);
    pad(look, 24, 24, 0, 8);
    look.layout.justify_content = StyleLayout::Align::end;
    look.hidden = !line || state.focus_mode;
    ui.key("link failure");
    const WidgetId id = ui.panel(parent, look);
    Style text = text_look(ui.theme().palette.danger, vorla::no_text_role, 400);
    // A zero minimum lets a long error line shrink below its natural width instead of pushing the
    // dismiss button out of the row.
    text.layout.min_size.width = StyleLength::px(0);
    ui.label(id, line.value_or(std::string()), text);
    state.link_failure_dismiss = icon_button(ui, id, dismiss_icon(), "Dismiss", 16);
    return id;
}

}  // namespace tarvolen
