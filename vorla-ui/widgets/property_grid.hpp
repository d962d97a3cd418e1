#pragma once
// PropertyGrid: the editor of a short list of named, typed settings, one row per property
// with its label and an editor for its kind, grouped under collapsible category headers.
// The grid is a plain value its owner keeps, generic over the owner's key type K. Each
// rebuild the owner may hand it new properties (set_properties keeps the editors of the
// properties still there), builds it, and after the turn hands it the Ui's events, which
// take_changes turns into PropertyChanges through the last build.
//
// Events reach the rows only through a build of the grid's current revision: once the keys
// changed, a stale build's rows no longer match the properties and give nothing.
//
// K needs std::hash, equality, copying and a debug form for messages: its `debug_text()`,
// else the text itself for a string, else the number.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "vorla-ui/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/widgets/property_editor.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"
#include "vorla-ui/widgets/property_grid_view.hpp"
#include "vorla-ui/widgets/property_value.hpp"
#include "vorla-ui/widgets/validator.hpp"

namespace vorla {

template <class K>
concept PropertyKey = std::copyable<K> && std::equality_comparable<K> && requires(const K& key) {
    { std::hash<K>{}(key) } -> std::convertible_to<std::size_t>;
};

// A key's form in messages.
template <PropertyKey K>
std::string key_debug_text(const K& key) {
    if constexpr (requires {
                      { key.debug_text() } -> std::convertible_to<std::string>;
                  })
        return key.debug_text();
    else if constexpr (std::is_convertible_v<const K&, std::string_view>)
        return std::string(std::string_view(key));
    else if constexpr (std::is_enum_v<K>)
        return fmt::format("{}", std::to_underlying(key));
    else
        return fmt::format("{}", key);
}

template <PropertyKey K>
struct Property : PropertyFields {
    K key;  // unique within the grid
};

template <PropertyKey K>
struct PropertyChange {
    // The property already holds the value.
    struct Value {
        K key;
        PropertyValue value;
        bool operator==(const Value&) const = default;
    };
    struct Category {
        bool expanded = false;  // true when the header was just expanded
        std::string category;
        bool operator==(const Category&) const = default;
    };
    // The grid's look changed without a value (an error came or went, a popup opened or
    // closed): the owner rebuilds.
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };

    std::variant<Value, Category, Refresh> what;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&what);
    }
    bool operator==(const PropertyChange&) const = default;
};

template <PropertyKey K>
struct PropertyGrid {
    using Change = PropertyChange<K>;

    std::vector<Property<K>> properties;
    std::vector<EditorSlot> editors;   // one per property, in the same order
    std::optional<std::string> title;  // the root's accessible label
    std::optional<Style> style;        // the root's; none: the default panel's
    std::optional<ColorPopup> color_popup;
    std::unordered_map<K, std::vector<Validator>> validators;  // asked of committed texts
    std::unordered_set<std::string> collapsed;                 // category texts
    // The colour picker's three images; without them a swatch opens no picker.
    std::optional<ColorPicker::Images> picker_images;
    std::uint64_t revision = 0;  // counts changes of the key sequence
    float label_width = 160.0f;  // logical pixels
    std::optional<PropertyGridView> last_build;

    explicit PropertyGrid(std::vector<Property<K>> list) : properties(std::move(list)) {
        check_keys(properties, "PropertyGrid::new");
        editors.reserve(properties.size());
        for (const Property<K>& p : properties)
            editors.push_back({PropertyEditor::from_property(p), {}, {}});
    }

    // Replaces the properties; a property whose key, kind, label and read-only flag are
    // still there keeps its editor, which follows a new value.
    void set_properties(std::vector<Property<K>> list) {
        check_keys(list, "PropertyGrid::set_properties");
        if (!same_keys(list)) ++revision;
        std::optional<K> popup_key;
        if (color_popup && color_popup->index < properties.size())
            popup_key = properties[color_popup->index].key;

        old_.clear();
        for (std::size_t i = 0; i < properties.size(); ++i)
            old_.emplace(properties[i].key, i);
        std::vector<EditorSlot> slots;
        slots.reserve(list.size());
        for (const Property<K>& p : list) {
            const auto found = old_.find(p.key);
            if (found != old_.end()) {
                const Property<K>& before = properties[found->second];
                EditorSlot& slot = editors[found->second];
                if (before.kind == p.kind && before.label == p.label &&
                    before.read_only == p.read_only) {
                    if (!(before.value == p.value)) {
                        slot.error.reset();
                        slot.pending_text.reset();
                        slot.show_value = true;
                        slot.editor.update_value(p);
                    }
                    slots.push_back(std::move(slot));
                    continue;
                }
            }
            slots.push_back({PropertyEditor::from_property(p), {}, {}, true});
        }
        editors = std::move(slots);
        properties = std::move(list);

        if (popup_key) {
            const std::optional<std::size_t> at = index_of(*popup_key);
            const PropertyValue::Color* color =
                at ? properties[*at].value.template get<PropertyValue::Color>() : nullptr;
            if (color && !properties[*at].read_only) {
                color_popup->index = *at;
                color_popup->picker.set_color(color->value);
            } else {
                color_popup.reset();
            }
        }
    }

    // Sets a value from the owner's side, clamped into a number's range; no change is
    // reported. An unknown key, a value of another kind, a NaN number and a choice past
    // the options stop the program.
    void set_value(const K& key, PropertyValue value) {
        constexpr std::string_view context = "PropertyGrid::set_value";
        const std::optional<std::size_t> at = index_of(key);
        if (!at) broken_invariant(fmt::format("{}: no property {}", context, key_debug_text(key)));
        Property<K>& p = properties[*at];
        if (!value.belongs_to(p.kind))
            broken_invariant(fmt::format("{}: the property {} holds {}, not {}", context, p.label,
                                         p.kind.name(), debug_form(value)));
        if (auto* number = std::get_if<PropertyValue::Number>(&value.held)) {
            const auto& kind = *p.kind.template get<PropertyKind::Number>();
            if (std::isnan(number->value))
                broken_invariant(fmt::format("{}: the value is NaN", context));
            ensure(kind.min <= kind.max,
                   "PropertyGrid::set_value: the property's min is not above its max");
            number->value = std::clamp(number->value, kind.min, kind.max);
        } else if (auto* integer = std::get_if<PropertyValue::Integer>(&value.held)) {
            const auto& kind = *p.kind.template get<PropertyKind::Integer>();
            ensure(kind.min <= kind.max,
                   "PropertyGrid::set_value: the property's min is not above its max");
            integer->value = std::clamp(integer->value, kind.min, kind.max);
        } else if (const auto* choice = value.template get<PropertyValue::Choice>()) {
            const std::size_t count = p.kind.template get<PropertyKind::Choice>()->options.size();
            if (choice->index >= count)
                broken_invariant(fmt::format("{}: option {} chosen of {} options", context,
                                             choice->index, count));
        }
        p.value = std::move(value);
        EditorSlot& slot = editors[*at];
        slot.error.reset();
        slot.pending_text.reset();
        slot.show_value = true;
        slot.editor.update_value(p);
        if (color_popup && color_popup->index == *at)
            if (const auto* color = p.value.template get<PropertyValue::Color>())
                color_popup->picker.set_color(color->value);
    }

    // The checks a Text property's committed text must pass, in order.
    void set_validators(const K& key, std::vector<Validator> checks) {
        validators.insert_or_assign(key, std::move(checks));
    }

    // Builds the grid under `parent` during the owner's rebuild and keeps the view.
    void build(Ui& ui, WidgetId parent) {
        PropertyGridView view = last_build ? std::move(*last_build) : PropertyGridView{};
        view.clear();
        view.root = ui.panel(parent, property_grid_root_style(style, title));
        view.revision = revision;
        const bool images = picker_images.has_value();

        for (std::size_t i = 0; i < properties.size(); ++i)
            if (!properties[i].category) build_row(ui, view.root, i, false, images, view);

        categories_.clear();
        for (const Property<K>& p : properties)
            if (p.category && !has_category_before(*p.category))
                categories_.push_back(&*p.category);
        for (const std::string* category : categories_) {
            const bool expanded = !collapsed.contains(*category);
            ui.key(std::pair<int, std::string_view>(1, *category));
            Style group;
            group.layout.flex_direction = StyleLayout::Direction::column;
            const WidgetId group_id = ui.panel(view.root, std::move(group));
            const WidgetId header = build_category_header(ui, group_id, *category, expanded);
            view.headers.emplace_back(header, *category);
            view.focus_order.emplace_back(header, header);
            if (!expanded) continue;
            const WidgetId body = build_category_body(ui, group_id, *category);
            for (std::size_t i = 0; i < properties.size(); ++i)
                if (properties[i].category == *category) build_row(ui, body, i, true, images, view);
        }

        if (color_popup) view.picker = color_popup->picker.build_popup(ui, view.root);
        last_build = std::move(view);
    }

    // The turn's events as changes, in order; empty before the first build.
    std::vector<Change> take_changes(Ui& ui, std::span<const UiEvent> events) {
        std::vector<Change> changes;
        if (!last_build) return changes;
        for (const UiEvent& event : events)
            if (std::optional<Change> change = convert_event(ui, event))
                changes.push_back(std::move(*change));
        if (last_build->revision != revision) return changes;
        for (const auto& [index, widgets] : last_build->editor_widgets) {
            const auto* choice = widgets.template get<PropertyEditorWidgets::Choice>();
            Select* select =
                choice && index < editors.size() ? editors[index].editor.select() : nullptr;
            if (select && select->follow_hover(ui, choice->select)) {
                changes.push_back(Change{typename Change::Refresh{}});
                break;
            }
        }
        return changes;
    }

    std::optional<std::size_t> index_of(const K& key) const {
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].key == key) return i;
        return std::nullopt;
    }

  private:
    // Kept between calls, so that an unchanged pass allocates little.
    std::unordered_map<K, std::size_t> old_;
    std::vector<const std::string*> categories_;

    static void check_keys(const std::vector<Property<K>>& list, std::string_view context) {
        std::unordered_set<K> seen;
        seen.reserve(list.size());
        for (const Property<K>& p : list)
            if (!seen.insert(p.key).second)
                broken_invariant(fmt::format("{}: two properties have the key {}", context,
                                             key_debug_text(p.key)));
    }

    bool same_keys(const std::vector<Property<K>>& list) const {
        if (list.size() != properties.size()) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!(list[i].key == properties[i].key)) return false;
        return true;
    }

    bool has_category_before(const std::string& category) const {
        for (const std::string* seen : categories_)
            if (*seen == category) return true;
        return false;
    }

    bool category_used(std::string_view category) const {
        for (const Property<K>& p : properties)
            if (p.category && *p.category == category) return true;
        return false;
    }

    void build_row(Ui& ui, WidgetId parent, std::size_t i, bool in_category, bool images,
                   PropertyGridView& view) {
        ui.key(std::pair<int, std::uint64_t>(0, std::hash<K>{}(properties[i].key)));
        const bool picker_open = color_popup && color_popup->index == i;
        build_property_row(ui, parent, properties[i], editors.at(i), i, label_width, in_category,
                           images, picker_open, view);
    }

    std::optional<Change> category_change(const std::string& category, bool expand) {
        if (expand) {
            collapsed.erase(category);
        } else {
            collapsed.insert(category);
            if (color_popup && color_popup->index < properties.size() &&
                properties[color_popup->index].category == category)
                color_popup.reset();
        }
        return Change{typename Change::Category{expand, category}};
    }

    void move_focus(Ui& ui, int direction) {
        const std::optional<WidgetId> focused = ui.focused();
        if (!focused || !ui.contains(*focused)) return;
        const auto& order = last_build->focus_order;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (!ui.contains(order[i].first) || !ui.is_ancestor(*focused, order[i].first)) continue;
            const std::size_t next = i + static_cast<std::size_t>(direction);
            if (direction < 0 ? i > 0 : i + 1 < order.size()) {
                if (ui.contains(order[next].second)) ui.focus(order[next].second);
            }
            return;
        }
    }

    std::optional<Change> convert_event(Ui& ui, const UiEvent& event) {
        PropertyGridView& view = *last_build;
        if (const auto* click = event.get<UiEvent::Click>()) {
            for (const auto& [header, category] : view.headers)
                if (header == click->widget) {
                    if (!category_used(category)) return std::nullopt;
                    return category_change(category, collapsed.contains(category));
                }
        }
        if (const auto* key = event.get<UiEvent::KeyAction>()) {
            if (key->widget == view.root) {
                if (key->action == property_keys::up) move_focus(ui, -1);
                if (key->action == property_keys::down) move_focus(ui, 1);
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
        if (view.revision != revision) return std::nullopt;

        if (color_popup && color_popup->index < properties.size()) {
            const std::size_t at = color_popup->index;
            if (const std::optional<RowResult> result =
                    color_popup_event(ui, color_popup, view, properties[at], editors[at], event))
                return to_change(*result, at);
        }

        for (const auto& [index, widgets] : view.editor_widgets) {
            if (index >= properties.size()) continue;
            const auto found = validators.find(properties[index].key);
            const RowEventContext context{found != validators.end()
                                              ? std::span<const Validator>(found->second)
                                              : std::span<const Validator>(),
                                          color_popup, picker_images};
            const RowResult result = property_row_event(ui, properties[index], editors[index],
                                                        index, widgets, context, event);
            if (result != RowResult::none) return to_change(result, index);
        }
        return std::nullopt;
    }

    std::optional<Change> to_change(RowResult result, std::size_t index) const {
        switch (result) {
            case RowResult::none:
                return std::nullopt;
            case RowResult::refresh:
                return Change{typename Change::Refresh{}};
            case RowResult::value:
                break;
        }
        return Change{typename Change::Value{properties[index].key, properties[index].value}};
    }
};

}  // namespace vorla
