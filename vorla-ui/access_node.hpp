#pragma once
// AccessNode: what the screen reader is told of one thing on screen (a widget, a link, an
// item of a custom widget, a text run, the announcement region): a role, the actions it
// offers, flags and a short list of typed properties kept sorted by property. The same type
// is a Style's accessibility override, the node a build makes and the copy kept as sent.
//
// Two nodes are equal when role, actions, flags and every property are; floating values
// compare by their bits, so a NaN equals itself and an unchanged node is never resent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorla-ui/text/secret.hpp"

namespace vorla {

// The node's id in the tree; the top bits tell what it stands for (access_ids.hpp).
using AccessNodeId = std::uint64_t;

enum class AccessRole : std::uint8_t {
    unknown,
    window,
    generic_container,
    button,
    check_box,
    toggle_switch,
    text_input,
    multiline_text_input,
    password_input,
    image,
    slider,
    splitter,
    label,
    link,
    tooltip,
    dialog,
    scroll_view,
    status,
    text_run,
    figure,
    radio_group,
    cell,
    column_header,
    combo_box,
    date_input,
    grid,
    grid_cell,
    group,
    menu,
    menu_item,
    menu_item_check_box,
    radio_button,
    row,
    row_group,
    spin_button,
    table,
    tree,
    tree_grid,
    tree_item,
};

// What a screen reader may ask of a node, in the bridge's order.
enum class AccessAction : std::uint8_t {
    click,
    focus,
    blur,
    collapse,
    expand,
    custom_action,
    decrement,
    increment,
    hide_tooltip,
    show_tooltip,
    replace_selected_text,
    scroll_down,
    scroll_left,
    scroll_right,
    scroll_up,
    scroll_into_view,
    scroll_to_point,
    set_scroll_offset,
    set_text_selection,
    set_sequential_focus_navigation_starting_point,
    set_value,
    show_context_menu,
};

enum class AccessFlag : std::uint8_t {
    disabled = 1 << 0,
    modal = 1 << 1,
    clips_children = 1 << 2,
    busy = 1 << 3,
    read_only = 1 << 4,
    // Nothing of the node's bounds lies in the window, or all of it lies outside the box of a
    // clipping or scrolling ancestor: scrolled away, the node is not on screen.
    offscreen = 1 << 5,
};

// Property keys; a node keeps its properties sorted by this order.
enum class AccessProp : std::uint8_t {
    children,
    active_descendant,
    label,
    description,
    value,
    placeholder,
    keyboard_shortcut,
    numeric_value,
    min_value,
    max_value,
    value_step,
    invalid,
    toggled,
    live,
    text_direction,
    orientation,
    transform,
    bounds,
    text_selection,
    selected,
    expanded,
    row_count,
    column_count,
    row_index,
    column_index,
    level,
    size_of_set,
    position_in_set,
    sort_direction,
    current,
    has_popup,
    character_lengths,
    word_starts,
    character_positions,
    character_widths,
    next_on_line,
    previous_on_line,
};

enum class AccessLive : std::uint8_t { off, polite, assertive };
enum class AccessTextDirection : std::uint8_t { left_to_right, right_to_left };
enum class AccessOrientation : std::uint8_t { horizontal, vertical };
enum class AccessSortDirection : std::uint8_t { ascending, descending, other };
enum class AccessCurrent : std::uint8_t { page, step, location, date, time, yes };
enum class AccessHasPopup : std::uint8_t { menu, list_box, tree, grid, dialog };

// A rectangle from (x0, y0) to (x1, y1).
struct AccessRect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// A 2-D affine transform: the matrix (a, b, c, d), then the translation.
struct AccessTransform {
    std::array<double, 6> m{1, 0, 0, 1, 0, 0};
};

struct AccessTextPosition {
    AccessNodeId node = 0;
    std::uint64_t character = 0;
};

struct AccessTextSelection {
    AccessTextPosition anchor;
    AccessTextPosition focus;
};

// A property that names another node (active descendant, next and previous on line).
struct AccessNodeRef {
    AccessNodeId id = 0;
};

using AccessValue =
    std::variant<bool, double, std::uint64_t, std::string, AccessNodeRef,
                 std::vector<AccessNodeId>, std::vector<std::uint8_t>, std::vector<float>,
                 AccessRect, AccessTransform, AccessTextSelection, AccessLive,
                 AccessTextDirection, AccessOrientation, AccessSortDirection, AccessCurrent,
                 AccessHasPopup>;

struct AccessProperty {
    AccessProp key = AccessProp::children;
    AccessValue value;
};

// A value as text, as the inspector and tests show it: booleans "true" and "false", numbers
// in their shortest form that reads back, enumerations by name, lists joined by blanks.
std::string format_access_value(const AccessValue& value);

// Equal values of one type; floats by bits.
bool access_values_equal(const AccessValue& a, const AccessValue& b);

struct AccessNode {
    AccessRole role = AccessRole::unknown;
    std::uint32_t actions = 0;        // bits 1 << AccessAction
    std::uint32_t child_actions = 0;  // offered on the children
    std::uint8_t flags = 0;           // bits of AccessFlag
    std::vector<AccessProperty> properties;
    // The node carries a password (or its mask): its texts live on the heap (never inside a
    // short string, whose bytes every move of the property list would copy) and are
    // zero-filled before their memory goes. Set through make_secret, before any text. Not
    // part of what the screen reader sees, so not compared.
    bool secret = false;

    AccessNode() = default;
    explicit AccessNode(AccessRole r) : role(r) {}
    AccessNode(const AccessNode& other);
    AccessNode(AccessNode&&) noexcept = default;
    AccessNode& operator=(const AccessNode& other);
    AccessNode& operator=(AccessNode&& other) noexcept;
    ~AccessNode();

    // Sets the property, replacing (and releasing) the value it held.
    void set(AccessProp key, AccessValue value);
    void set_text(AccessProp key, std::string_view text) { set(key, secret ? heap_string(text) : std::string(text)); }
    void set_number(AccessProp key, double value) { set(key, value); }
    void set_count(AccessProp key, std::uint64_t value) { set(key, value); }
    void set_bool(AccessProp key, bool value) { set(key, value); }
    void clear(AccessProp key);

    const AccessValue* get(AccessProp key) const;
    template <class T>
    const T* get_as(AccessProp key) const {
        const AccessValue* v = get(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    bool has(AccessProp key) const { return get(key) != nullptr; }
    const std::string* text(AccessProp key) const { return get_as<std::string>(key); }
    std::optional<double> number(AccessProp key) const;
    std::optional<std::uint64_t> count(AccessProp key) const;
    std::optional<bool> boolean(AccessProp key) const;

    void add_action(AccessAction action) { actions |= 1u << static_cast<unsigned>(action); }
    void remove_action(AccessAction action) { actions &= ~(1u << static_cast<unsigned>(action)); }
    bool offers(AccessAction action) const { return (actions >> static_cast<unsigned>(action) & 1u) != 0; }
    void set_flag(AccessFlag flag) { flags |= static_cast<std::uint8_t>(flag); }
    bool has_flag(AccessFlag flag) const { return (flags & static_cast<std::uint8_t>(flag)) != 0; }

    // Marks the node secret; the texts it holds already move to the heap.
    void make_secret();
    // Zero-fills every text the node holds, in place (all of each buffer).
    void wipe_texts();

    friend bool operator==(const AccessNode& a, const AccessNode& b);

    // Test hook: called with each text buffer of a secret node after it was wiped, just
    // before its memory goes.
    using WipeObserver = void (*)(const char* buffer, std::size_t capacity);
    static void set_wipe_observer(WipeObserver observer);
};

// The property's value as text; none when the node does not hold it.
std::optional<std::string> access_property_text(const AccessNode& node, AccessProp key);

// A node with its id, as a build hands them on.
struct AccessRecord {
    AccessNodeId id = 0;
    AccessNode node;
};

// An item a custom widget reports: its own id (unique within the widget) and its node, with
// bounds relative to the widget's top-left corner.
struct AccessItem {
    std::uint64_t id = 0;
    AccessNode node;
};

}  // namespace vorla
