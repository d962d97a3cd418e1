/*
 * Attaches accessibility roles and properties to the styles of a property grid's widgets. Each
 * function takes a Style by value and moves it through Style::access with a role and a lambda that
 * fills in the node, then returns the result. Nothing is kept between calls, so they can be made
 * in any order, and a changed value, label or open state shows only in a style built anew.
 */
#include "vorla-ui/ui/access/property_grid_access.hpp"

#include <utility>

namespace vorla {

namespace {

// Picks the role by the kind of value, so that a row that can't be edited is still presented as a
// number, check box, choice or date.
AccessRole read_only_role(PropertyValueKind kind) {
    switch (kind) {
        case PropertyValueKind::number:
        case PropertyValueKind::integer:
            return AccessRole::spin_button;
        case PropertyValueKind::boolean:
            return AccessRole::check_box;
        case PropertyValueKind::choice:
            return AccessRole::combo_box;
        case PropertyValueKind::date:
            return AccessRole::date_input;
        case PropertyValueKind::color:
        case PropertyValueKind::text:
            // Colours and texts share the return after the switch, which leaves the switch without
            // a default, so compilers that check enum coverage can point out a new kind.
            break;
    }
    return AccessRole::text_input;
}

Style labelled_editor(Style style, AccessRole role, std::string_view label,
                      std::optional<std::string_view> editor_description,
                      std::optional<std::string_view> property_description) {
    // The lambda captures the parameters by reference, so it must not be run after this function
    // has returned.
    return Style::access(std::move(style), role, [&](AccessNode& node) {
        node.set_text(AccessProp::label, label);
        // Presence decides, not content: an editor description that is present but empty still
        // hides the property's. With neither present, no description is set.
        if (const std::optional<std::string_view> d = editor_description ? editor_description : property_description)
            node.set_text(AccessProp::description, *d);
    });
}

}  // namespace

Style property_grid_access(Style style, std::string_view title) {
    return Style::access(std::move(style), AccessRole::group,
                         [&](AccessNode& node) { node.set_text(AccessProp::label, title); });
}

// The expanded state is set when closed too, as false. No label is set here.
Style property_category_header_access(Style style, bool open) {
    return Style::access(std::move(style), AccessRole::button,
                         [&](AccessNode& node) { node.set_bool(AccessProp::expanded, open); });
}

// A category body is a labelled group just like the grid, so a change to property_grid_access
// reaches both.
Style property_category_body_access(Style style, std::string_view name) {
    return property_grid_access(std::move(style), name);
}

Style read_only_property_access(Style style, const ReadOnlyPropertyAccess& property) {
    return Style::access(std::move(style), read_only_role(property.kind), [&](AccessNode& node) {
        // A boolean is told by its toggled state instead of a value: checked = true gives a check
        // box with toggled true and no value text.
        if (property.kind == PropertyValueKind::boolean)
            node.set_bool(AccessProp::toggled, property.checked);
        else
            node.set_text(AccessProp::value, property.display_text);
        node.set_text(AccessProp::label, property.label);
        // Set for every kind, since the role alone doesn't tell the row from an editor: the
        // boolean and text editors below use the same check box and text input roles.
        node.set_flag(AccessFlag::read_only);
        if (property.description) node.set_text(AccessProp::description, *property.description);
    });
}

// The row around the mark already has the check box role and the toggled state, so the mark gets a
// plain container role and no properties.
Style property_check_mark_access(Style style) {
    return Style::access(std::move(style), AccessRole::generic_container);
}

Style property_boolean_editor_access(Style style, std::string_view label,
                                     std::optional<std::string_view> editor_description,
                                     std::optional<std::string_view> property_description) {
    return labelled_editor(std::move(style), AccessRole::check_box, label, editor_description, property_description);
}

Style property_text_editor_access(Style style, std::string_view label,
                                  std::optional<std::string_view> editor_description,
                                  std::optional<std::string_view> property_description) {
    return labelled_editor(std::move(style), AccessRole::text_input, label, editor_description, property_description);
}

Style property_color_button_access(Style style, std::string_view wording, bool open) {
    return Style::access(std::move(style), AccessRole::button, [&](AccessNode& node) {
        node.set_text(AccessProp::label, wording);
        node.set(AccessProp::has_popup, AccessHasPopup::dialog);
        // Follows the picker, while the dialog popup is declared whether it is open or not.
        node.set_bool(AccessProp::expanded, open);
    });
}

}  // namespace vorla
