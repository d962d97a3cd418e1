/*
 * Builds the Settings panel from the state it is handed and binds each control to a message,
 * without changing the look itself. Every edit of a slider, the switch or a reset button is
 * wrapped as a CubeLookChange in a Look message. Colours take another way: their rows are computed
 * from the look, handed to the property grid and drawn by it. The values shown come from the look
 * passed in, so an edit becomes visible when the panel is built from the changed look.
 */
#include "app/settings_view/settings_page.hpp"

#include <array>
#include <string>
#include <string_view>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/settings_view/about_section.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

// One slider's texts; its index in the table below is the shape number it edits, so moving an
// entry makes its label describe another number.
struct ShapeSlider {
    std::string_view group;
    std::string_view label;
};

// In the order of the look's shape numbers, which is also the order shown.
constexpr std::array<ShapeSlider, CubeLook::shape_count> shape_sliders = {{
    {"All pieces", "Roundness of the edges"},
    {"All pieces", "Space between the panels"},
    {"Corner pieces", "Corner at the cube's corner"},
    {"Corner pieces", "Corners along the cube's edges"},
    {"Corner pieces", "Corner toward the center"},
    {"Edge pieces", "Corners at the cube's edge"},
    {"Edge pieces", "Corners toward the center"},
    {"Edge pieces", "Side toward the center: in, straight, out"},
    {"Center pieces", "Size"},
    {"Center pieces", "Corners"},
    {"Center pieces", "Sides: in, straight, out"},
}};

// Indexed by face number, so the order must match the numbering of Face.
constexpr std::array<std::string_view, 6> face_labels = {"Up", "Right", "Front", "Down", "Left", "Back"};

AppMessage look_message(CubeLookChange change) { return app_message::Look{change}; }

void build_sliders(vorla::Ui& ui, WidgetId column_id, const CubeLook& look, AppBindings& bindings) {
    const Style caption = text_look(ui.theme().palette.text_muted, small_text, 400);
    std::string_view group;
    for (std::size_t which = 0; which < shape_sliders.size(); ++which) {
        const ShapeSlider& slider = shape_sliders[which];
        // A heading is made whenever the group differs from the previous row's, so sliders of one
        // group must stay adjacent. Entries 0 and 1 share "All pieces", and entry 2 brings the
        // heading "Corner pieces".
        if (slider.group != group) {
            group = slider.group;
            bold_label(ui, column_id, group);
        }
        const WidgetId item = ui.panel(column_id, vorla::gapped(StyleLayout::Direction::column, 4));
        ui.label(item, slider.label, caption);
        const ShapeRange range = CubeLook::shape_range(which);
        // A reader hears the slider without the caption above it or its group's heading: its
        // name says both, as its tooltip does ("Center pieces: Size").
        const std::string named = std::string(slider.group) + ": " + std::string(slider.label);
        Style look_style;
        look_style.tooltip = named;
        const WidgetId id = ui.slider(item, look.shape(which), range.min, range.max, look_style);
        ui.set_access_label(id, named);
        // `which` is captured by value because the handler runs after this loop has ended. The
        // narrowing to eight bits loses nothing, as the table has eleven entries.
        bind_message(bindings, id, AppBinding::on_number([which](float value) -> MaybeMessage {
                         return look_message(
                             cube_look_change::SetShape{static_cast<std::uint8_t>(which), value});
                     }));
    }
}

// Adds a button that sends the same fixed change at each click; both reset buttons are made here.
WidgetId flat_button(vorla::Ui& ui, WidgetId parent, std::string_view text, CubeLookChange change,
                     AppBindings& bindings) {
    Style look;
    look.flat = true;
    const WidgetId id = ui.add(parent, vorla::ButtonContent{std::string(text)}, look);
    bind_message(bindings, id, AppBinding::message(look_message(change)));
    return id;
}

}  // namespace

std::vector<vorla::Property<ColorTarget>> color_properties(const CubeLook& look) {
    std::vector<vorla::Property<ColorTarget>> out;
    const auto add = [&](std::string_view label, ColorTarget target) {
        vorla::Property<ColorTarget> property;
        property.kind = vorla::PropertyKind{vorla::PropertyKind::Color{}};
        property.label = std::string(label);
        property.value = vorla::PropertyValue{vorla::PropertyValue::Color{look.color(target)}};
        // The key ties an edit in the grid back to the colour it belongs to, whatever the row's
        // position or label.
        property.key = target;
        out.push_back(std::move(property));
    };
    for (std::uint8_t face = 0; face < face_labels.size(); ++face)
        add(face_labels[face], ColorTarget::face(Face{face}));
    add("Between the panels", ColorTarget::Gap);
    // The logo's row comes last, so switching the logo changes the count between seven and eight
    // rows without moving the others.
    if (look.logo) add("Logo", ColorTarget::Logo);
    return out;
}

// Everything goes into one scrolling column inside `panel`, in the order of the calls below.
// `state` is const, yet its grid is a reference and is changed here.
void build_settings_panel(vorla::Ui& ui, WidgetId panel, const SettingsPanelState& state,
                          AppBindings& bindings) {
    Style scroll = vorla::gapped(StyleLayout::Direction::column, 12);
    vorla::grows(scroll);
    // Only the second side is padded, by the same 12 pixels as the gap between the column's items.
    scroll.layout.padding = {StyleLength::px(0), StyleLength::px(12), StyleLength::px(0), StyleLength::px(0)};
    scroll.scroll_y = true;
    const WidgetId id = ui.panel(panel, scroll);

    // The settings are written only with the database open (the trainer's record is part of
    // them): said where a change is made, so that none is lost unannounced.
    if (!state.kept) {
        // The warning is there only in some builds of the panel, so it gets a key of its own.
        ui.key("unsaved");
        ui.label(id, settings_not_kept_text, text_look(ui.theme().palette.warning, small_text, 400));
    }

    build_sliders(ui, id, state.look, bindings);

    Style toggle;
    toggle.is_switch = true;
    const WidgetId logo =
        ui.add(id, vorla::CheckboxContent{"tarvolen logo on the white center", state.look.logo}, toggle);
    // The choice arrives as a number; zero is off and anything else is on.
    bind_message(bindings, logo, AppBinding::on_choice([](std::uint8_t on) -> MaybeMessage {
                     return look_message(cube_look_change::SetLogo{on != 0});
                 }));
    flat_button(ui, id, "Reset shape", cube_look_change::ResetShape{}, bindings);

    bold_label(ui, id, "Colors");
    // The rows are replaced before the grid is built, so that it shows the current look, including
    // whether the logo has a row.
    state.grid.set_properties(color_properties(state.look));
    state.grid.build(ui, id);
    flat_button(ui, id, "Reset colors", cube_look_change::ResetColors{}, bindings);

    build_about_section(ui, id, state.update, state.looks_for_updates, bindings);
}

}  // namespace tarvolen
