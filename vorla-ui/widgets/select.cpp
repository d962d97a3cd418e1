/*
 * Draws a drop-down as a button holding a label and a chevron, and turns input into a newly chosen
 * index or a request to rebuild. Opening only stores a Menu in `menu`; its widgets come with the
 * next build, so events reach the menu once both `menu` and the build's menu record exist. An
 * arrow key on the closed button or an answer from the menu moves `selected`, and both report the
 * new index.
 */
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/select.hpp"

#include <algorithm>
#include <utility>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

// An entry's id equals its option's index, which lets handle_event store the menu's answer
// straight into `selected`. A `selected` past the end leaves every entry unchecked.
std::vector<MenuEntry> Select::menu_entries(std::span<const std::string> options,
                                            std::size_t selected) {
    std::vector<MenuEntry> entries;
    entries.reserve(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        entries.push_back(
            MenuEntry::item(options[i], static_cast<std::uint32_t>(i), true,
                            i == selected ? MenuEntry::checked_mark : MenuEntry::unchecked));
    }
    return entries;
}

SelectBuild Select::build(Ui& ui, WidgetId parent) const {
    if (!ui.contains(parent)) ui.fail_stale_widget(parent);
    const std::string shown = selected < options.size() ? options[selected] : std::string();

    Style button = Style::access(style.value_or(Style{}), AccessRole::combo_box, [&](AccessNode& node) {
        node.set_text(AccessProp::value, shown);
        node.set_bool(AccessProp::expanded, menu.has_value());
    });
    button.reported_keys = {action_value(KeyAction::Up), action_value(KeyAction::Down)};
    button.layout.flex_direction = StyleLayout::Direction::row;
    button.layout.gap = {StyleLength::px(8.0f), StyleLength::px(8.0f)};

    SelectBuild out;
    // The button's own text stays empty because the label and the chevron are its children, laid
    // out in the row set above.
    out.button = ui.add_widget(parent, ButtonContent{std::string()}, std::move(button));
    // One line, cut with "..." where the button is narrower than the option's text, so that a
    // long option never wraps the button on to more lines.
    Style text;
    text.ellipsis = true;
    ui.label(out.button, shown, std::move(text));
    Style chevron;
    chevron.layout.size = {StyleLength::px(14.0f), StyleLength::px(14.0f)};
    // A minimum equal to the size keeps a long option's text from squeezing the chevron.
    chevron.layout.min_size = chevron.layout.size;
    chevron.text_color = ui.theme_of(parent).palette.text_muted;
    ui.icon(out.button, IconSource(builtin_icons::chevron_down.text, builtin_icons::chevron_down.key),
            std::move(chevron));

    // The menu is built under `parent`, beside the button and not inside it.
    if (menu) out.menu = menu->build(ui, parent);
    return out;
}

std::optional<SelectChange> Select::handle_event(Ui& ui, const SelectBuild& build,
                                                 const UiEvent& event) {
    if (build.button.is_none()) return std::nullopt;
    const SelectChange changed{};

    if (const auto* click = event.get<UiEvent::Click>(); click && click->widget == build.button) {
        if (menu) {
            menu.reset();
            return changed;
        }
        // The menu opens 2 below the button's lower left corner: a button at y 100 with height 30
        // puts it at y 132. Without a rect, `at` keeps its default.
        Point at;
        if (const std::optional<Rect> rect = ui.rect(build.button))
            at = Point{rect->x, rect->y + rect->height + 2.0f};
        menu.emplace(menu_entries(options, selected), at.x, at.y);
        // Entries stand in option order, so the option's index is also the position to highlight.
        if (selected < options.size()) menu->focus[0] = selected;
        return changed;
    }

    if (const auto* key = event.get<UiEvent::KeyAction>();
        key && key->widget == build.button && !menu) {
        // With no options, size() - 1 below would wrap round to a huge index.
        if (options.empty()) return std::nullopt;
        const std::size_t last = options.size() - 1;
        // Steps stop at both ends. With 3 options and `selected` at 7, Down gives min(8, 2) and Up
        // min(6, 2), so either key lands on index 2.
        std::size_t next = selected;
        if (static_cast<KeyAction>(key->action) == KeyAction::Down)
            next = std::min(selected + 1, last);
        else if (static_cast<KeyAction>(key->action) == KeyAction::Up)
            next = selected == 0 ? 0 : std::min(selected - 1, last);
        if (next == selected) return std::nullopt;
        selected = next;
        return SelectChange::chosen(next);
    }

    // A press on the button while the menu is open asks to close the popup first; the click
    // that follows closes it, once. A press elsewhere closes it here, wherever the focus is.
    if (event.get<UiEvent::DismissPopup>() && UiInternal::pointer(ui).hovered == build.button)
        return std::nullopt;

    // A menu opened earlier in the same pass has no widgets in `build` yet, so there is nothing to
    // match the event against.
    if (!menu || !build.menu) return std::nullopt;
    const MenuResponse response = menu->handle_event(*build.menu, event);
    switch (response.kind) {
        case MenuResponse::chosen:
            menu.reset();
            selected = response.id;
            // The chosen entry's menu is gone, so the focus goes to the button, where the arrow
            // keys step the choice.
            ui.focus_restoring_carets(build.button);
            return SelectChange::chosen(response.id);
        case MenuResponse::close:
            menu.reset();
            return changed;
        case MenuResponse::changed:
            return changed;
        case MenuResponse::none:
            break;
    }
    return std::nullopt;
}

std::optional<SelectChange> Select::follow_hover(Ui& ui, const SelectBuild& build) {
    if (!menu || !build.menu) return std::nullopt;
    if (menu->follow_hover(ui, *build.menu).kind == MenuResponse::changed) return SelectChange{};
    return std::nullopt;
}

void SelectView::show(Ui& ui, WidgetId parent) { last_build = select.build(ui, parent); }

// The whole pass is matched against one last_build. The hover comes after the events, so a menu
// that an event has just closed no longer answers it.
std::vector<SelectChange> SelectView::take_changes(Ui& ui, std::span<const UiEvent> events) {
    std::vector<SelectChange> changes;
    if (!last_build) return changes;
    for (const UiEvent& event : events)
        if (const std::optional<SelectChange> change = select.handle_event(ui, *last_build, event))
            changes.push_back(*change);
    if (const std::optional<SelectChange> hover = select.follow_hover(ui, *last_build))
        changes.push_back(*hover);
    return changes;
}

}  // namespace vorla
