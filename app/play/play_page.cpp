/*
 * Fills the Play page's side panel from top to bottom with widgets added to the panel it is given.
 * The order of the calls is the order on screen: cube state, last turns, buttons, a growing
 * spacer, then the key list, which the spacer pushes down. Nothing is kept between calls; the
 * results are the widgets and the two button messages bound in AppBindings.
 */
#include "app/play/play_page.hpp"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::WidgetId;

using KeyRow = std::pair<std::string_view, std::string_view>;
// The order matters: smart_cube_keys skips the first two rows by position, which leaves Drag and
// Ctrl+F. A further row about turning has to stand before Drag, with the 2 in subspan raised to
// match.
constexpr std::array<KeyRow, 4> keyboard_keys = {KeyRow{"u r f d l b", "turn a face"},
                                                 KeyRow{"Shift", "counterclockwise"},
                                                 KeyRow{"Drag", "look around"},
                                                 KeyRow{"Ctrl+F", "focus mode"}};
// With a smart cube the keys turn nothing.
constexpr std::span<const KeyRow> smart_cube_keys = std::span(keyboard_keys).subspan(2);

constexpr std::uint8_t key_cap_text = 5;

void build_state_row(vorla::Ui& ui, WidgetId panel, const PlayPanelState& state) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId id = ui.panel(panel, centred_row(0));
    Style name;
    // The name takes the row's free width, so the chip sits at the far end.
    name.layout.flex_grow = 1;
    ui.label(id, state.smart_cube ? "Smart cube" : "Virtual cube", name);
    if (state.cube.is_solved())
        status_chip(ui, id, "Solved", palette.success);
    else
        status_chip(ui, id, "Scrambled", palette.warning);
}

void build_turns(vorla::Ui& ui, WidgetId panel, const RecentTurns& turns) {
    const vorla::Palette& palette = ui.theme().palette;
    Style line = centred_row(6);
    line.layout.flex_wrap = StyleLayout::Wrap::wrap;
    const WidgetId id = ui.panel(panel, line);
    if (turns.empty()) {
        ui.label(id, "None yet", text_look(palette.text_muted, vorla::no_text_role, 400));
        return;
    }
    // The return above keeps this from wrapping: with no turns, size() - 1 would be the largest
    // size_t and the loop would read past the end.
    const std::size_t newest = turns.size() - 1;
    for (std::size_t i = 0; i <= newest; ++i) {
        const RecentTurn& turn = turns[i];
        // RecentTurns lists the oldest first, so the last index is the newest turn and alone gets
        // the accent colour and bold weight.
        Style look = i == newest ? text_look(palette.accent, vorla::no_text_role, 700)
                                 : text_look(palette.text_muted, vorla::no_text_role, 400);
        look.font_size = 18;
        // Move takes the amount first, the reverse of RecentTurn's field order.
        ui.label(id, Move{turn.amount, turn.face}.format(), look);
    }
}

void build_buttons(vorla::Ui& ui, WidgetId panel, bool link_busy, AppBindings& bindings) {
    const WidgetId id = ui.panel(panel, vorla::gapped(StyleLayout::Direction::row, 8));
    Style look;
    look.flat = true;
    look.layout.flex_grow = 1;
    Style mark = look;
    // Only this copy of the style is disabled, so Reset view stays usable while the link is busy.
    mark.disabled = link_busy;
    const WidgetId solved = ui.add(id, vorla::ButtonContent{"Mark solved"}, mark);
    bind_message(bindings, solved, AppBinding::message(app_message::ResetCubeState{}));
    const WidgetId reset = ui.add(id, vorla::ButtonContent{"Reset view"}, look);
    bind_message(bindings, reset, AppBinding::message(app_message::ResetView{}));
}

void build_keys(vorla::Ui& ui, WidgetId panel, bool smart_cube) {
    const vorla::Theme& theme = ui.theme();
    bold_label(ui, panel, "Keys");
    // The array is wrapped in a span because both arms of the conditional need a common type.
    for (const auto& [cap, description] : smart_cube ? smart_cube_keys : std::span(keyboard_keys)) {
        const WidgetId id = ui.panel(panel, centred_row(10));
        Style look = text_look(std::nullopt, key_cap_text, 400);
        vorla::padding(look, 8, 2);
        look.background = theme.palette.surface_alt;
        vorla::rounded(look, theme.metrics.radius_small);
        ui.label(id, cap, look);
        ui.label(id, description, text_look(theme.palette.text_muted, vorla::no_text_role, 400));
    }
}

}  // namespace

void build_play_panel(vorla::Ui& ui, WidgetId panel, const PlayPanelState& state, AppBindings& bindings) {
    bold_label(ui, panel, "Cube");
    build_state_row(ui, panel, state);
    bold_label(ui, panel, "Last turns");
    build_turns(ui, panel, state.turns);
    build_buttons(ui, panel, state.link_busy, bindings);
    Style spacer;
    spacer.layout.flex_grow = 1;
    ui.panel(panel, spacer);
    build_keys(ui, panel, state.smart_cube);
}

}  // namespace tarvolen
