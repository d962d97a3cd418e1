#pragma once
// The AT-SPI2 numbers of roles and states, as screen readers on the AT-SPI bus know them, and
// what a node of our tree is in those terms. The numbers are the protocol's: they travel in
// GetRole and GetState replies and must never be renumbered.

#include <array>
#include <cstdint>
#include <string_view>

#include "vorla-ui/access_node.hpp"

namespace vorla::atspi {

enum class Role : std::uint32_t {
    invalid = 0,
    check_box = 7,
    check_menu_item = 8,
    column_header = 10,
    combo_box = 11,
    date_editor = 12,
    dialog = 16,
    frame = 23,
    image = 27,
    label = 29,
    menu = 33,
    menu_item = 35,
    panel = 39,
    password_text = 40,
    push_button = 43,
    radio_button = 44,
    scroll_pane = 49,
    slider = 51,
    spin_button = 52,
    split_pane = 53,
    status_bar = 54,
    table = 55,
    table_cell = 56,
    text = 61,
    toggle_button = 62,
    tool_tip = 64,
    tree = 65,
    tree_table = 66,
    unknown = 67,
    application = 75,
    entry = 79,
    chart = 80,
    link = 88,
    table_row = 90,
    tree_item = 91,
    grouping = 99,
    static_text = 116,
};

enum class State : std::uint32_t {
    active = 1,
    busy = 3,
    checked = 4,
    collapsed = 5,
    editable = 7,
    enabled = 8,
    expandable = 9,
    expanded = 10,
    focusable = 11,
    focused = 12,
    has_tooltip = 13,
    horizontal = 14,
    modal = 16,
    multi_line = 17,
    selectable = 22,
    selected = 23,
    sensitive = 24,
    showing = 25,
    single_line = 26,
    vertical = 29,
    visible = 30,
    manages_descendants = 31,
    invalid_entry = 36,
    selectable_text = 38,
    checkable = 41,
    has_popup = 42,
    read_only = 43,
};

// A state set as the bus carries it: two 32-bit words, bit n of the pair for state n.
struct StateSet {
    std::array<std::uint32_t, 2> words{};
    void add(State state) {
        const auto n = static_cast<std::uint32_t>(state);
        words[n / 32] |= 1u << (n % 32);
    }
    bool has(State state) const {
        const auto n = static_cast<std::uint32_t>(state);
        return (words[n / 32] >> (n % 32) & 1u) != 0;
    }
    bool operator==(const StateSet&) const = default;
};

Role atspi_role(AccessRole role);
// The lower-case name of a role for GetRoleName ("push button").
std::string_view role_name(Role role);
// The name a state has in StateChanged events ("focused").
std::string_view state_name(State state);
// Every state the node's role, flags and properties give it; focus is the reader's focus.
StateSet node_states(const AccessNode& node, bool focused);

// Whether the node is a text input of some kind (entry, text, password).
bool is_text_input(AccessRole role);
// Groups and runs of a text input: they make their input's text, not objects of their own.
bool is_text_part(AccessNodeId id);

}  // namespace vorla::atspi
