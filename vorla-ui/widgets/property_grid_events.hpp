/*
 * Each event gives at most one Change, and the grid's own state is already updated when that
 * Change is returned. Header events are matched by category name and work even if the properties
 * have changed since the build. Row events go by index and are dropped unless the view's revision
 * is still the grid's. An event goes to headers and root keys first, then to the colour popup,
 * then to the rows until one of them answers.
 */
#pragma once
// PropertyGrid<K>::take_changes: the turn's Ui events read through the grid's last build.
// Header clicks and keys fold and unfold categories, Up and Down on the root move the focus
// between rows, and the rest go to the open colour picker and then to each row's editor
// (property_grid_rows.hpp), whose results become the owner's PropertyChanges.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"
#include "vorla-ui/widgets/property_grid_state.hpp"
#include "vorla-ui/widgets/property_grid_view.hpp"
#include "vorla-ui/widgets/select.hpp"
#include "vorla-ui/widgets/validator.hpp"

namespace vorla {

template <PropertyKey K>
auto PropertyGrid<K>::take_changes(Ui& ui, std::span<const UiEvent> events) -> std::vector<Change> {
    std::vector<Change> changes;
    // Before the first build there are no widgets an event could belong to. The functions below
    // rely on this check when they dereference last_build.
    if (!last_build) return changes;
    for (const UiEvent& event : events)
        if (std::optional<Change> change = convert_event(ui, event))
            changes.push_back(std::move(*change));
    // The hover pass uses indexes from the view, so it needs the same revision, which one of the
    // events just handled may not have left alone.
    if (last_build->revision != revision) return changes;
    for (const auto& [index, widgets] : last_build->editor_widgets) {
        const auto* choice = widgets.template get<PropertyEditorWidgets::Choice>();
        Select* select =
            choice && index < editors.size() ? editors[index].editor.select() : nullptr;
        if (select && select->follow_hover(ui, choice->select)) {
            changes.push_back(Change{typename Change::Refresh{}});
            // One Refresh already asks for a rebuild of the grid, so the first select that reacts
            // is enough.
            break;
        }
    }
    return changes;
}

template <PropertyKey K>
bool PropertyGrid<K>::category_used(std::string_view category) const {
    // The header on screen may outlive its category if the owner has since removed or moved the
    // last property in it; convert_event then ignores it.
    for (const Property<K>& p : properties)
        if (p.category && *p.category == category) return true;
    return false;
}

template <PropertyKey K>
auto PropertyGrid<K>::category_change(const std::string& category, bool expand)
    -> std::optional<Change> {
    if (expand) {
        collapsed.erase(category);
    } else {
        collapsed.insert(category);
        // Folding takes away the row the popup belongs to, so the popup closes with it. A popup of
        // another category stays open. The index is checked because the properties may have
        // changed since the popup was opened.
        if (color_popup && color_popup->index < properties.size() &&
            properties[color_popup->index].category == category)
            color_popup.reset();
    }
    return Change{typename Change::Category{expand, category}};
}

template <PropertyKey K>
void PropertyGrid<K>::move_focus(Ui& ui, int direction) {
    const std::optional<WidgetId> focused = ui.focused();
    if (!focused || !ui.contains(*focused)) return;
    const auto& order = last_build->focus_order;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Finds the entry whose row holds the focused widget, so the step works from any widget
        // inside the row's editor.
        if (!ui.contains(order[i].first) || !ui.is_ancestor(*focused, order[i].first)) continue;
        // A direction of -1 converts to the largest size_t, and the unsigned sum wraps round: from
        // 3 it gives 2. At 0 the result would be out of range, but the test below fails before it
        // is used. The focus therefore stops at both ends.
        const std::size_t next = i + static_cast<std::size_t>(direction);
        if (direction < 0 ? i > 0 : i + 1 < order.size()) {
            if (ui.contains(order[next].second)) ui.focus(order[next].second);
        }
        return;
    }
}

template <PropertyKey K>
auto PropertyGrid<K>::convert_event(Ui& ui, const UiEvent& event) -> std::optional<Change> {
    PropertyGridView& view = *last_build;
    if (const auto* click = event.get<UiEvent::Click>()) {
        for (const auto& [header, category] : view.headers)
            if (header == click->widget) {
                if (!category_used(category)) return std::nullopt;
                // Expands exactly when the category is collapsed now, which makes the click a
                // toggle.
                return category_change(category, collapsed.contains(category));
            }
    }
    if (const auto* key = event.get<UiEvent::KeyAction>()) {
        if (key->widget == view.root) {
            if (key->action == property_keys::up) move_focus(ui, -1);
            if (key->action == property_keys::down) move_focus(ui, 1);
            // Moving the focus changes nothing the owner keeps, so no Change is reported, and the
            // rows do not see the key.
            return std::nullopt;
        }
        for (const auto& [header, category] : view.headers)
            if (header == key->widget) {
                if (!category_used(category)) return std::nullopt;
                const bool is_collapsed = collapsed.contains(category);
                if (key->action == property_keys::right && is_collapsed)
                    return category_change(category, true);
                if (key->action == property_keys::left && !is_collapsed)
                    return category_change(category, false);
                return std::nullopt;
            }
    }
    // From here on the view's indexes are used, and after a change of the properties they could
    // point at a different one.
    if (view.revision != revision) return std::nullopt;

    if (color_popup && color_popup->index < properties.size()) {
        const std::size_t at = color_popup->index;
        // Any result ends the event here, none included; only an empty optional passes it on to
        // the rows.
        if (const std::optional<RowResult> result =
                color_popup_event(ui, color_popup, view, properties[at], editors[at], event))
            return to_change(*result, at);
    }

    for (const auto& [index, widgets] : view.editor_widgets) {
        if (index >= properties.size()) continue;
        const auto found = validators.find(properties[index].key);
        // A property without validators gets an empty span. The popup and the picker images are
        // the grid's own, which lets color_row open and close the popup.
        const RowEventContext context{found != validators.end()
                                          ? std::span<const Validator>(found->second)
                                          : std::span<const Validator>(),
                                      color_popup, picker_images};
        const RowResult result = property_row_event(ui, properties[index], editors[index], index,
                                                    widgets, context, event);
        if (result != RowResult::none) return to_change(result, index);
    }
    return std::nullopt;
}

template <PropertyKey K>
auto PropertyGrid<K>::to_change(RowResult result, std::size_t index) const
    -> std::optional<Change> {
    switch (result) {
        case RowResult::none:
            return std::nullopt;
        case RowResult::refresh:
            return Change{typename Change::Refresh{}};
        case RowResult::value:
            break;
    }
    // commit_property has already stored the new value, so this reads the one just set.
    return Change{typename Change::Value{properties[index].key, properties[index].value}};
}

}  // namespace vorla
