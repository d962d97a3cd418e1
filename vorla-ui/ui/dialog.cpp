// The composite builders: the modal dialog (a scrim holding a panel with a title, a body and
// a row of buttons), the disclosure chevron and the colour swatch. Each is a small tree of
// ordinary widgets with fully written Styles from the theme in force at the parent.

#include "vorla-ui/ui/dialog.hpp"

#include <string>
#include <utility>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

namespace bit = explicit_field;
using Align = StyleLayout::Align;

StyleSize square(float side) { return StyleSize{StyleLength::px(side), StyleLength::px(side)}; }

// Gives one far state for the scrim and the panel: the scrim passes opacity 0 and no offset, the
// panel an offset of 8 and opacity 1, so the panel slides but has no fade of its own.
StyleTransition fade(std::chrono::nanoseconds duration, float offset_y, float opacity) {
    return StyleTransition{0.0f, offset_y, opacity, Motion::timed(duration, Easing::cubic_out)};
}

// The slot's enum value is the array index and is not range checked. The reference points into the
// style, so assign through it before the style is moved into a builder call.
std::optional<StyleTransition>& transition(Style& style, TransitionSlot slot) {
    return style.transitions[static_cast<std::size_t>(slot)];
}

// Danger first, so one button that is both is drawn as danger.
std::uint8_t button_variant(const DialogSpec& spec, std::uint64_t index) {
    // With danger_button 1 and default_button 0, button 0 gets 1 and button 1 gets 2; with both at
    // 0, button 0 gets 2 and no button is drawn as accent.
    if (spec.danger_button && *spec.danger_button == index) return 2;
    if (spec.default_button == index) return 1;
    return 0;
}

// The ids come back in the order of spec.buttons, one for each label, so an index in the spec is
// also an index in the handle; focus_button relies on this. No labels give an empty list.
std::vector<WidgetId> dialog_buttons(Ui& ui, const DialogSpec& spec, WidgetId row) {
    std::vector<WidgetId> ids;
    ids.reserve(spec.buttons.size());
    for (std::uint64_t i = 0; i < spec.buttons.size(); ++i) {
        Style button;
        button.layout.padding = StyleEdges{StyleLength::px(14.0f), StyleLength::px(14.0f),
                                           StyleLength::px(0.0f), StyleLength::px(0.0f)};
        button.variant = button_variant(spec, i);
        button.explicit_flags = bit::padding_x | bit::variant;
        // Only an accent or danger button names its variant in the override mask; a plain one
        // passes 0.
        button.role_with_overrides("dialog.button", false, button.variant != 0 ? bit::variant : 0);
        ids.push_back(ui.add_widget(row, ButtonContent{spec.buttons[i]}, std::move(button)));
    }
    return ids;
}

}  // namespace

// Builds the tree from the outside in: scrim, panel, then title, body and button row as the
// panel's children. It does not move the focus; focus_button does that from the returned handle.
DialogHandle Ui::dialog(const DialogSpec& spec, WidgetId parent) {
    const Theme& theme = theme_of(parent);
    const ThemeMetrics& metrics = theme.metrics;
    DialogHandle handle;

    Style scrim;
    scrim.layout.size = StyleSize{StyleLength::percent(100.0f), StyleLength::percent(100.0f)};
    scrim.layout.align_items = Align::center;
    scrim.layout.justify_content = Align::center;
    scrim.background = theme.palette.scrim;
    scrim.modal = true;
    // popup takes no parent, so a theme scoped to the parent has to be carried over by hand.
    // Without this the colours written here would come from the parent's theme while the scrim's
    // own theme setting did not match it.
    if (const std::optional<ThemeId> scoped = widget_theme_id(parent)) scrim.theme = *scoped;
    scrim.explicit_flags = bit::background;
    // The backdrop is no dialog of its own: a screen reader finds the panel's.
    scrim = Style::access(std::move(scrim), AccessRole::generic_container);
    // The scrim has an entry for both slots, leaving in motion_fast and appearing in
    // motion_normal. The panel sets only an appear entry.
    transition(scrim, TransitionSlot::appear) = fade(metrics.motion_normal, 0.0f, 0.0f);
    transition(scrim, TransitionSlot::leave) = fade(metrics.motion_fast, 0.0f, 0.0f);
    Style panel;
    panel.layout.flex_direction = StyleLayout::Direction::column;
    panel.layout.min_size.width = StyleLength::px(280.0f);
    panel.layout.max_size.width = StyleLength::px(440.0f);
    panel.layout.padding = StyleEdges::all(StyleLength::px(20.0f));
    panel.layout.gap = StyleSize{StyleLength::px(12.0f), StyleLength::px(12.0f)};
    panel.background = theme.palette.popover;
    panel.border_color = theme.palette.border;
    panel.border_width = metrics.border_width;
    rounded(panel, metrics.radius_large);
    panel.shadow = StyleSheet::level_shadow(theme, metrics.shadow_large);
    transition(panel, TransitionSlot::appear) = fade(metrics.motion_normal, 8.0f, 1.0f);
    panel.appear_with_parent = true;
    // StyleEdges::all fills both axes, so both padding bits are listed. Keep this mask in step
    // with the fields written above.
    panel.explicit_flags = bit::background | bit::border_color | bit::border_width | bit::corner_radii |
                           bit::padding_x | bit::padding_y | bit::shadow;
    panel.role("dialog");
    // Screen readers get the panel as the dialog, the title as its name and the body as its
    // description.
    panel = Style::access(std::move(panel), AccessRole::dialog, [&](AccessNode& node) {
        node.set_text(AccessProp::label, spec.title);
        node.set_text(AccessProp::description, spec.body);
        node.set_flag(AccessFlag::modal);
    });

    handle.scrim = popup(StyleLength::px(0.0f), StyleLength::px(0.0f), std::move(scrim));
    // The local Style named panel hides the method, so the call needs this->. The scrim must exist
    // by now, as its id is the parent.
    handle.panel = this->panel(handle.scrim, std::move(panel));

    Style title;
    title.text_style = static_cast<std::uint8_t>(TextRole::title);
    title.explicit_flags = bit::text_style;
    label(handle.panel, spec.title, std::move(title));

    Style body;
    body.text_color = theme.palette.text_muted;
    body.explicit_flags = bit::text_color;
    // The body's label is added even when the text is empty, so the column has the same three
    // children for each spec.
    label(handle.panel, spec.body, std::move(body));

    Style row;
    row.layout.flex_direction = StyleLayout::Direction::row;
    // Adds to the column's gap of 12, so the buttons stand 20 px below the body.
    row.layout.margin.top = StyleLength::px(8.0f);
    row.layout.gap = StyleSize{StyleLength::px(8.0f), StyleLength::px(8.0f)};
    row.layout.justify_content = Align::end;
    const WidgetId buttons = this->panel(handle.panel, std::move(row));
    handle.buttons = dialog_buttons(*this, spec, buttons);
    return handle;
}

// Compares with the ids actually built, so a dialog without buttons (0 < 0 is false) or a default
// index past the end leaves the focus where it is.
void Ui::focus_button(const DialogSpec& spec, const DialogHandle& handle) {
    if (spec.default_button < handle.buttons.size()) focus(handle.buttons[spec.default_button]);
}

// Builds both chevrons whatever the state, one on top of the other, and returns the id of the box
// around them. Calling it with the other state changes only their opacities, which lets one fade
// out while the other fades in.
WidgetId Ui::disclosure(WidgetId parent, bool open, float size, Rgba tint) {
    const Theme& theme = theme_of(parent);
    const std::chrono::nanoseconds fast = theme.metrics.motion_fast;
    Style box;
    box.layout.size = square(size);
    // The chevrons are placed absolutely and add nothing to the box's size, so the box states its
    // own, and the minimum keeps a tight row from shrinking it.
    box.layout.min_size = square(size);
    box.explicit_flags = bit::min_height;
    const WidgetId id = panel(parent, std::move(box));

    // The right chevron shows the closed state, the down one the open state.
    for (const BuiltinSvg* svg : {&builtin_icons::chevron_right, &builtin_icons::chevron_down}) {
        // When open is true, the right chevron gives false == true and is hidden, the down one
        // true == true and is shown; when it is false, both results swap.
        const bool shown = (svg == &builtin_icons::chevron_down) == open;
        Style chevron;
        chevron.layout.position = StyleLayout::Position::absolute;
        chevron.layout.inset.left = StyleLength::px(0.0f);
        chevron.layout.inset.top = StyleLength::px(0.0f);
        chevron.layout.size = square(size);
        chevron.text_color = tint;
        chevron.opacity = shown ? 1.0f : 0.0f;
        chevron.transition_motion = Motion::timed(fast, Easing::cubic_out);
        icon(id, IconSource(svg->text, svg->key), std::move(chevron));
    }
    return id;
}

WidgetId Ui::swatch(WidgetId parent, Rgba color) {
    const Theme& theme = theme_of(parent);
    Style patch;
    patch.layout.size = StyleSize{StyleLength::px(20.0f), StyleLength::px(16.0f)};
    // Repeats the size as the minimum, so a crowded row cannot squeeze the patch below 20 by 16.
    patch.layout.min_size = patch.layout.size;
    patch.background = color;
    // The border comes from the theme and not from the colour shown, so a patch that matches its
    // background or is transparent still has an outline.
    patch.border_color = theme.palette.border_strong;
    patch.border_width = theme.metrics.border_width;
    rounded(patch, theme.metrics.radius_small);
    patch.explicit_flags =
        bit::background | bit::border_color | bit::border_width | bit::corner_radii | bit::min_height;
    return panel(parent, std::move(patch));
}

}  // namespace vorla
