#pragma once
// PropertyGrid: the editor of a short list of named, typed settings, one row per property
// with its label and an editor for its kind, grouped under collapsible category headers.
// This header holds the grid's state and the upkeep of its properties; its build is in
// property_grid_build.hpp and its events in property_grid_events.hpp, which callers get
// together through property_grid.hpp.
//
// The grid is a plain value its owner keeps, generic over the owner's key type K. Each
// rebuild the owner may hand it new properties (set_properties keeps the editors of the
// properties still there), builds it, and after the turn hands it the Ui's events, which
// take_changes turns into PropertyChanges through the last build.
//
// Events reach the rows only through a build of the grid's current revision: once the keys
// changed, a stale build's rows no longer match the properties and give nothing.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/property_editor.hpp"
#include "vorla-ui/widgets/property_grid_model.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"
#include "vorla-ui/widgets/property_grid_view.hpp"
#include "vorla-ui/widgets/property_value.hpp"
#include "vorla-ui/widgets/validator.hpp"

namespace vorla {

class Ui;
struct UiEvent;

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
    void build(Ui& ui, WidgetId parent);

    // The turn's events as changes, in order; empty before the first build.
    std::vector<Change> take_changes(Ui& ui, std::span<const UiEvent> events);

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

    // The build's steps (property_grid_build.hpp).
    bool has_category_before(const std::string& category) const;
    void build_row(Ui& ui, WidgetId parent, std::size_t i, bool in_category, bool images,
                   PropertyGridView& view);

    // The events' steps (property_grid_events.hpp).
    bool category_used(std::string_view category) const;
    std::optional<Change> category_change(const std::string& category, bool expand);
    void move_focus(Ui& ui, int direction);
    std::optional<Change> convert_event(Ui& ui, const UiEvent& event);
    std::optional<Change> to_change(RowResult result, std::size_t index) const;
};

}  // namespace vorla
