// Naming built widgets for screen readers: a label and a description added to the
// accessibility override of a widget's Style, its role kept.

#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access_override.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The role a widget without an override gets from its kind and flags. The accessibility
// tree's own role derivation takes this place once it exists; it also knows the tooltip
// popup and what custom widgets say of themselves.
AccessRole kind_access_role(const WidgetNode& record) {
    const Style& style = record.build.given_style;
    switch (kind_tag(record.content)) {
        case WidgetKindTag::panel:
            if (record.modal) return AccessRole::dialog;
            if (record.scroll_x || record.scroll_y) return AccessRole::scroll_view;
            if (record.focusable) return AccessRole::button;
            return AccessRole::generic_container;
        case WidgetKindTag::label:
        case WidgetKindTag::rich_text:
            return AccessRole::label;
        case WidgetKindTag::button:
            return AccessRole::button;
        case WidgetKindTag::checkbox:
            return record.is_switch ? AccessRole::toggle_switch : AccessRole::check_box;
        case WidgetKindTag::text_input:
            if (style.password) return AccessRole::password_input;
            if (record.multiline) return AccessRole::multiline_text_input;
            return AccessRole::text_input;
        case WidgetKindTag::image:
            return AccessRole::image;
        case WidgetKindTag::slider:
            return AccessRole::slider;
        case WidgetKindTag::splitter:
            return AccessRole::splitter;
        case WidgetKindTag::custom:
        case WidgetKindTag::icon:
            break;
    }
    return AccessRole::generic_container;
}

}  // namespace

void Ui::set_access_props(WidgetId id, AccessRole role, std::string_view label,
                          std::optional<std::string_view> description) {
    Style style = node(id).build.given_style;
    AccessOverride access = style.access ? std::move(*style.access) : access_override(role);
    set_access_property(access, AccessProp::label, std::string(label));
    if (description) set_access_property(access, AccessProp::description, std::string(*description));
    style.access = std::move(access);
    set_style(id, std::move(style));
}

void Ui::set_access_label(WidgetId id, std::string_view label,
                          std::optional<std::string_view> description) {
    const WidgetNode& record = node(id);
    const std::optional<AccessOverride>& access = record.build.given_style.access;
    const AccessRole role =
        access ? static_cast<AccessRole>(access->role) : kind_access_role(record);
    set_access_props(id, role, label, description);
}

}  // namespace vorla
