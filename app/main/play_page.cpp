/*
 * Fills the panel from top to bottom with the cube's name and solved chip, the recent turns, two
 * buttons and the key list. The state is only read here: a button press leaves as a message bound
 * to the button's widget id. Whether a smart cube is linked is asked anew in each build, so the
 * name, the chip and the key list follow the link without anything being kept between builds.
 */
#include "app/main/play_page.hpp"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "app/kit/view_kit.hpp"
#include "app/main/app_state.hpp"
#include "app/main/frame_style.hpp"
#include "app/main/frame_texts.hpp"
#include "app/messages/app_bindings.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using namespace frame_style;
using vorla::WidgetId;

using KeyRow = std::pair<std::string_view, std::string_view>;
// The order matters: smart_cube_keys drops the first two rows by position, which leaves "Drag" and
// "Ctrl+F". Another key that turns the cube belongs before "Drag", with the count in subspan
// raised to match.
constexpr std::array<KeyRow, 4> keyboard_keys = {KeyRow{"u r f d l b", "turn a face"},
                                                 KeyRow{"Shift", "counterclockwise"},
                                                 KeyRow{"Drag", "look around"},
                                                 KeyRow{"Ctrl+F", "focus mode"}};
// With a smart cube the keys turn nothing.
constexpr std::span<const KeyRow> smart_cube_keys = std::span(keyboard_keys).subspan(2);

constexpr std::uint8_t key_cap_text = 5;

// A linked cube counts only once its state is known; until then the virtual cube is the answer.
// The result refers into `state`, so it must not outlive it.
const CubieCube& shown_cube(const AppState& state) {
    if (state.link_status.tag == LinkStatus::Connected && state.cube_known) return state.cube_state;
    return state.virtual_cube.cube;
}

void build_state_row(vorla::Ui& ui, WidgetId panel, const AppState& state) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId id = ui.panel(panel, centred_row(0));
    Style name;
    name.layout.flex_grow = 1;
    ui.label(id, state.link_status.tag == LinkStatus::Connected ? "Smart cube" : "Virtual cube", name);
    if (shown_cube(state).is_solved())
        status_chip(ui, id, "Solved", palette.success);
    else
        status_chip(ui, id, "Scrambled", palette.warning);
}

// Turns stand in the order of the list, the last one bold and in the accent colour as the newest,
// and wrap onto further lines when the row is full.
void build_turns(vorla::Ui& ui, WidgetId panel, const AppState& state) {
    const vorla::Palette& palette = ui.theme().palette;
    Style line = centred_row(6);
    line.layout.flex_wrap = StyleLayout::Wrap::wrap;
    const WidgetId id = ui.panel(panel, line);
    if (state.recent_turns.empty()) {
        ui.label(id, "None yet", text_look(palette.text_muted, vorla::no_text_role, 400));
        return;
    }
    // The empty list has returned above, so the unsigned subtraction cannot wrap round. Three
    // turns give newest = 2, and the loop runs over 0, 1 and 2.
    const std::size_t newest = state.recent_turns.size() - 1;
    for (std::size_t i = 0; i <= newest; ++i) {
        const RecentTurn& turn = state.recent_turns[i];
        Style look = i == newest ? text_look(palette.accent, vorla::no_text_role, 700)
                                 : text_look(palette.text_muted, vorla::no_text_role, 400);
        look.font_size = 18;
        ui.label(id, Move{turn.amount, turn.face}.format(), look);
    }
}

void build_buttons(vorla::Ui& ui, WidgetId panel, const AppState& state, AppBindings& bindings) {
    const WidgetId id = ui.panel(panel, row(8));
    Style look;
    look.flat = true;
    look.layout.flex_grow = 1;
    // Copied before `disabled` is set, so a busy link greys out "Mark solved" alone and "Reset
    // view" stays usable.
    Style mark = look;
    mark.disabled = link_busy(state.link_status);
    const WidgetId solved = ui.add(id, vorla::ButtonContent{"Mark solved"}, mark);
    bind_message(bindings, solved, AppBinding::message(app_message::ResetCubeState{}));
    const WidgetId reset = ui.add(id, vorla::ButtonContent{"Reset view"}, look);
    bind_message(bindings, reset, AppBinding::message(app_message::ResetView{}));
}

void build_keys(vorla::Ui& ui, WidgetId panel, const AppState& state) {
    const vorla::Theme& theme = ui.theme();
    bold_label(ui, panel, "Keys");
    const bool connected = state.link_status.tag == LinkStatus::Connected;
    // The fixed-size span converts to the open-ended type of smart_cube_keys, so both choices fit
    // one loop.
    for (const auto& [cap, description] : connected ? smart_cube_keys : std::span(keyboard_keys)) {
        const WidgetId id = ui.panel(panel, centred_row(10));
        Style look = text_look(std::nullopt, key_cap_text, 400);
        pad(look, 8, 8, 2, 2);
        look.background = theme.palette.surface_alt;
        rounded(look, theme.metrics.radius_small);
        ui.label(id, cap, look);
        ui.label(id, description, text_look(theme.palette.text_muted, vorla::no_text_role, 400));
    }
}

}  // namespace

void build_play_panel(vorla::Ui& ui, WidgetId panel, const AppState& state, AppBindings& bindings) {
    bold_label(ui, panel, "Cube");
    build_state_row(ui, panel, state);
    bold_label(ui, panel, "Last turns");
    build_turns(ui, panel, state);
    build_buttons(ui, panel, state, bindings);
    // An empty panel that grows takes the spare height, which keeps the keys at the panel's lower
    // end.
    Style spacer;
    spacer.layout.flex_grow = 1;
    ui.panel(panel, spacer);
    build_keys(ui, panel, state);
}

}  // namespace tarvolen
