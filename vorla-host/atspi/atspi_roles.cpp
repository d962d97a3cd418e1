/*
 * Translates nodes of the accessibility tree into AT-SPI terms: a role number and its name, and a
 * set of state bits whose names serve change events. A node's role goes through atspi_role, and
 * the result can be handed to role_name for the text form. Its flags, properties and offered
 * actions go through node_states, which asks is_text_input whether the text states apply. The
 * functions keep no state between calls, so they can be called in any order, and a node that has
 * changed needs its states computed again.
 */
#include "vorla-host/atspi/atspi_roles.hpp"

#include "vorla-ui/ui/access_ids.hpp"

namespace vorla::atspi {

// Several tree roles share one AT-SPI role, so the mapping can't be reversed: cell and grid_cell
// both give table_cell, grid and table both give table. The switch has no default, which lets a
// compiler with switch warnings point out an enumerator that was added without a case.
Role atspi_role(AccessRole role) {
    switch (role) {
        case AccessRole::unknown: return Role::unknown;
        case AccessRole::window: return Role::frame;
        case AccessRole::generic_container: return Role::panel;
        case AccessRole::button: return Role::push_button;
        case AccessRole::check_box: return Role::check_box;
        case AccessRole::toggle_switch: return Role::toggle_button;
        // The three text inputs get three different roles here, and is_text_input lists the same
        // three. A new kind of input needs adding in both places, or it gets a role without its
        // text states.
        case AccessRole::text_input: return Role::entry;
        case AccessRole::multiline_text_input: return Role::text;
        case AccessRole::password_input: return Role::password_text;
        case AccessRole::image: return Role::image;
        case AccessRole::slider: return Role::slider;
        case AccessRole::splitter: return Role::split_pane;
        case AccessRole::label: return Role::label;
        case AccessRole::link: return Role::link;
        case AccessRole::tooltip: return Role::tool_tip;
        case AccessRole::dialog: return Role::dialog;
        case AccessRole::scroll_view: return Role::scroll_pane;
        case AccessRole::status: return Role::status_bar;
        case AccessRole::text_run: return Role::static_text;
        case AccessRole::figure: return Role::chart;
        case AccessRole::radio_group: return Role::grouping;
        case AccessRole::cell: return Role::table_cell;
        case AccessRole::column_header: return Role::column_header;
        case AccessRole::combo_box: return Role::combo_box;
        case AccessRole::date_input: return Role::date_editor;
        case AccessRole::grid: return Role::table;
        case AccessRole::grid_cell: return Role::table_cell;
        case AccessRole::group: return Role::grouping;
        case AccessRole::menu: return Role::menu;
        case AccessRole::menu_item: return Role::menu_item;
        case AccessRole::menu_item_check_box: return Role::check_menu_item;
        case AccessRole::radio_button: return Role::radio_button;
        case AccessRole::row: return Role::table_row;
        case AccessRole::row_group: return Role::panel;
        case AccessRole::spin_button: return Role::spin_button;
        case AccessRole::table: return Role::table;
        case AccessRole::tree: return Role::tree;
        case AccessRole::tree_grid: return Role::tree_table;
        case AccessRole::tree_item: return Role::tree_item;
    }
    // Reached when the value matches no case. Without it, such a value would run off the end of a
    // non-void function, which is undefined behaviour.
    return Role::unknown;
}

// The views point at string literals, so they stay valid for the whole run and callers need not
// copy them.
std::string_view role_name(Role role) {
    switch (role) {
        case Role::invalid: return "invalid";
        case Role::check_box: return "check box";
        case Role::check_menu_item: return "check menu item";
        case Role::column_header: return "column header";
        case Role::combo_box: return "combo box";
        case Role::date_editor: return "date editor";
        case Role::dialog: return "dialog";
        case Role::frame: return "frame";
        case Role::image: return "image";
        case Role::label: return "label";
        case Role::menu: return "menu";
        case Role::menu_item: return "menu item";
        case Role::panel: return "panel";
        case Role::password_text: return "password text";
        case Role::push_button: return "push button";
        case Role::radio_button: return "radio button";
        case Role::scroll_pane: return "scroll pane";
        case Role::slider: return "slider";
        case Role::spin_button: return "spin button";
        case Role::split_pane: return "split pane";
        case Role::status_bar: return "status bar";
        case Role::table: return "table";
        case Role::table_cell: return "table cell";
        case Role::text: return "text";
        case Role::toggle_button: return "toggle button";
        case Role::tool_tip: return "tool tip";
        case Role::tree: return "tree";
        case Role::tree_table: return "tree table";
        case Role::unknown: return "unknown";
        case Role::application: return "application";
        case Role::entry: return "entry";
        case Role::chart: return "chart";
        case Role::link: return "link";
        case Role::table_row: return "table row";
        case Role::tree_item: return "tree item";
        case Role::grouping: return "grouping";
        // The text is "static", not "static text", so names can't be derived from the enumerators
        // by swapping underscores for spaces.
        case Role::static_text: return "static";
    }
    return "unknown";
}

// State names join their words with hyphens, where role names use spaces.
std::string_view state_name(State state) {
    switch (state) {
        case State::active: return "active";
        case State::busy: return "busy";
        case State::checked: return "checked";
        case State::collapsed: return "collapsed";
        case State::editable: return "editable";
        case State::enabled: return "enabled";
        case State::expandable: return "expandable";
        case State::expanded: return "expanded";
        case State::focusable: return "focusable";
        case State::focused: return "focused";
        case State::has_tooltip: return "has-tooltip";
        case State::horizontal: return "horizontal";
        case State::modal: return "modal";
        case State::multi_line: return "multi-line";
        case State::selectable: return "selectable";
        case State::selected: return "selected";
        case State::sensitive: return "sensitive";
        case State::showing: return "showing";
        case State::single_line: return "single-line";
        case State::vertical: return "vertical";
        case State::visible: return "visible";
        case State::manages_descendants: return "manages-descendants";
        case State::invalid_entry: return "invalid-entry";
        case State::selectable_text: return "selectable-text";
        case State::checkable: return "checkable";
        case State::has_popup: return "has-popup";
        case State::read_only: return "read-only";
    }
    return "invalid";
}

bool is_text_input(AccessRole role) {
    return role == AccessRole::text_input || role == AccessRole::multiline_text_input ||
           role == AccessRole::password_input;
}

// The top two bits of the id must be exactly binary 10. 0x8000000000000005 shifted right by 62
// gives 2 and is a text part; the frame's id 0 gives 0, and 0xC000000000000000 gives 3, so neither
// is.
bool is_text_part(AccessNodeId id) { return (id >> 62) == 2; }

// Starts from an empty set and only adds bits, so a state is absent unless a line here grants it.
// Focus comes in as an argument because it isn't read from the node. As an example of the layout,
// focused (12) sets bit 12 of the first word, and read_only (43) sets bit 11 of the second, since
// 43 - 32 = 11.
StateSet node_states(const AccessNode& node, bool focused) {
    StateSet set;
    // Only shown widgets become nodes; one scrolled or clipped away is not on screen.
    set.add(State::visible);
    if (!node.has_flag(AccessFlag::offscreen)) set.add(State::showing);
    // Enabled and sensitive are granted together and withheld together.
    if (!node.has_flag(AccessFlag::disabled)) {
        set.add(State::enabled);
        set.add(State::sensitive);
    }
    // Focusable follows from the offered action rather than the role, so a disabled node that
    // still offers focus keeps it.
    if (node.offers(AccessAction::focus)) set.add(State::focusable);
    if (focused) set.add(State::focused);
    if (node.has_flag(AccessFlag::modal)) set.add(State::modal);
    if (node.has_flag(AccessFlag::busy)) set.add(State::busy);
    if (node.has_flag(AccessFlag::read_only)) set.add(State::read_only);
    if (is_text_input(node.role)) {
        // A read-only input loses editable but keeps selectable_text, as its text can still be
        // selected.
        if (!node.has_flag(AccessFlag::read_only)) set.add(State::editable);
        set.add(State::selectable_text);
        set.add(node.role == AccessRole::multiline_text_input ? State::multi_line : State::single_line);
    }
    // The property has three outcomes: absent adds nothing, false adds checkable alone, true adds
    // checkable and checked. An unticked box can thus be told from a node that can't be ticked.
    if (const std::optional<bool> toggled = node.boolean(AccessProp::toggled)) {
        set.add(State::checkable);
        if (*toggled) set.add(State::checked);
    }
    if (const std::optional<bool> selected = node.boolean(AccessProp::selected)) {
        set.add(State::selectable);
        if (*selected) set.add(State::selected);
    }
    // Here false has a state of its own: a closed node is expandable and collapsed, while a node
    // without the property gets neither.
    if (const std::optional<bool> expanded = node.boolean(AccessProp::expanded)) {
        set.add(State::expandable);
        set.add(*expanded ? State::expanded : State::collapsed);
    }
    // Absent and false mean the same here, unlike the three properties above.
    if (node.boolean(AccessProp::invalid).value_or(false)) set.add(State::invalid_entry);
    // Presence alone decides for this property and the next; their values aren't looked at.
    if (node.has(AccessProp::has_popup)) set.add(State::has_popup);
    if (node.has(AccessProp::active_descendant)) set.add(State::manages_descendants);
    // A null pointer means no orientation, and then neither state is set. Any value other than
    // horizontal counts as vertical.
    if (const auto* orientation = node.get_as<AccessOrientation>(AccessProp::orientation))
        set.add(*orientation == AccessOrientation::horizontal ? State::horizontal : State::vertical);
    return set;
}

}  // namespace vorla::atspi
