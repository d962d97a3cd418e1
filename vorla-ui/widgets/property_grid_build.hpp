/*
 * Goes through the properties once for the uncategorised rows and once more for each unfolded
 * category, adding the widgets to a view that replaces last_build at the end. Rows and headers are
 * keyed by property key and category name, so their identity does not depend on their position.
 * The view also notes the revision it was built from, which take_changes checks before it trusts a
 * row's index.
 */
#pragma once
// PropertyGrid<K>::build: the grid's rows in the owner's order, the uncategorised ones first
// and then each category's under its header, each row built by the key-free builders of
// property_grid_rows.hpp. The build keeps its view (PropertyGridView), through which the
// next turn's events are read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"
#include "vorla-ui/widgets/property_grid_state.hpp"
#include "vorla-ui/widgets/property_grid_view.hpp"

namespace vorla {

template <PropertyKey K>
void PropertyGrid<K>::build(Ui& ui, WidgetId parent) {
    PropertyGridView view = last_build ? std::move(*last_build) : PropertyGridView{};
    view.clear();
    view.root = ui.panel(parent, property_grid_root_style(style, title));
    view.revision = revision;
    const bool images = picker_images.has_value();

    for (std::size_t i = 0; i < properties.size(); ++i)
        if (!properties[i].category) build_row(ui, view.root, i, false, images, view);

    // These pointers lead into the category strings of the properties themselves, so the list is
    // made anew on each build and must not be used after properties has changed.
    categories_.clear();
    for (const Property<K>& p : properties)
        if (p.category && !has_category_before(*p.category)) categories_.push_back(&*p.category);
    for (const std::string* category : categories_) {
        const bool expanded = !collapsed.contains(*category);
        // The leading 1 keeps category keys apart from row keys, which build_row starts with 0.
        ui.key(std::pair<int, std::string_view>(1, *category));
        Style group;
        group.layout.flex_direction = StyleLayout::Direction::column;
        const WidgetId group_id = ui.panel(view.root, std::move(group));
        const WidgetId header = build_category_header(ui, group_id, *category, expanded);
        view.headers.emplace_back(header, *category);
        view.focus_order.emplace_back(header, header);
        // A folded category leaves only its header in the view: its rows get no events, and Up and
        // Down pass over them.
        if (!expanded) continue;
        const WidgetId body = build_category_body(ui, group_id, *category);
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].category == *category) build_row(ui, body, i, true, images, view);
    }

    if (color_popup) view.picker = color_popup->picker.build_popup(ui, view.root);
    last_build = std::move(view);
}

template <PropertyKey K>
bool PropertyGrid<K>::has_category_before(const std::string& category) const {
    // Compares the text, not the pointers, since each property holds its own copy of the category
    // name.
    for (const std::string* seen : categories_)
        if (*seen == category) return true;
    return false;
}

template <PropertyKey K>
void PropertyGrid<K>::build_row(Ui& ui, WidgetId parent, std::size_t i, bool in_category,
                                bool images, PropertyGridView& view) {
    ui.key(std::pair<int, std::uint64_t>(0, std::hash<K>{}(properties[i].key)));
    const bool picker_open = color_popup && color_popup->index == i;
    // editors runs parallel to properties, one slot at the same index; at() throws if the two are
    // out of step.
    build_property_row(ui, parent, properties[i], editors.at(i), i, label_width, in_category,
                       images, picker_open, view);
}

}  // namespace vorla
