/*
 * Stores an accessibility node's properties in a vector sorted by key, compares and prints their
 * values, and wipes the texts of nodes marked secret. set, clear and get find their place with the
 * same search, and the sorted order lets operator== compare two nodes position by position. Once a
 * node is secret, replacing or clearing a text, assigning over the node and destroying it all wipe
 * the old text first.
 */
#include "vorla-ui/access_node.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <type_traits>
#include <utility>

#include "vorla-ui/text/secret.hpp"

namespace vorla {

namespace {

// One observer for all nodes; null means none is told.
AccessNode::WipeObserver wipe_observer = nullptr;

// Bitwise, unlike ==: a NaN equals a NaN of the same bits, so a node holding one still equals its
// copy, while 0.0 and -0.0 differ.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Types that hold floating point numbers compare them by bits, and lists of different length are
// unequal. Types without a branch of their own use their ==.
template <class T>
bool equal_value(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, double>) {
        return same_bits(a, b);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
        return std::ranges::equal(a, b, [](float x, float y) { return same_bits(x, y); });
    } else if constexpr (std::is_same_v<T, AccessRect>) {
        return same_bits(a.x0, b.x0) && same_bits(a.y0, b.y0) && same_bits(a.x1, b.x1) &&
               same_bits(a.y1, b.y1);
    } else if constexpr (std::is_same_v<T, AccessTransform>) {
        return std::ranges::equal(a.m, b.m, [](double x, double y) { return same_bits(x, y); });
    } else if constexpr (std::is_same_v<T, AccessNodeRef>) {
        return a.id == b.id;
    } else if constexpr (std::is_same_v<T, AccessTextSelection>) {
        return a.anchor.node == b.anchor.node && a.anchor.character == b.anchor.character &&
               a.focus.node == b.focus.node && a.focus.character == b.focus.character;
    } else {
        return a == b;
    }
}

void wipe_and_observe(std::string& text) {
    wipe_string(text);
    // Called after the wipe and with the capacity, not the length, so the whole buffer can be
    // inspected.
    if (wipe_observer) wipe_observer(text.data(), text.capacity());
}

// True for keys below `key`, so find_if_not stops at the property itself or at the place where it
// would be inserted.
auto by_key(AccessProp key) {
    return [key](const AccessProperty& p) { return p.key < key; };
}

std::string number_text(double value) {
    // The shortest form that reads back as the same double takes at most 24 characters, so the
    // buffer is large enough. to_chars writes no terminator, hence the string built from the end
    // pointer.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// Elements are widened to double before printing, so bytes come out as numbers rather than
// characters, and a float shows its widened value: 0.1f prints as 0.10000000149011612.
template <class List>
std::string joined(const List& list) {
    std::string out;
    for (const auto& v : list) {
        if (!out.empty()) out += ' ';
        out += number_text(static_cast<double>(v));
    }
    return out;
}

// The names are indexed by the enumerator's value, here and in the other tables below, so they
// must follow the enum's order, and a new enumerator needs its name added.
std::string name_of(AccessLive v) {
    constexpr const char* names[] = {"off", "polite", "assertive"};
    return names[static_cast<int>(v)];
}
std::string name_of(AccessTextDirection v) {
    return v == AccessTextDirection::right_to_left ? "right to left" : "left to right";
}
std::string name_of(AccessOrientation v) {
    return v == AccessOrientation::vertical ? "vertical" : "horizontal";
}
std::string name_of(AccessSortDirection v) {
    constexpr const char* names[] = {"ascending", "descending", "other"};
    return names[static_cast<int>(v)];
}
std::string name_of(AccessCurrent v) {
    constexpr const char* names[] = {"page", "step", "location", "date", "time", "true"};
    return names[static_cast<int>(v)];
}
std::string name_of(AccessHasPopup v) {
    constexpr const char* names[] = {"menu", "list box", "tree", "grid", "dialog"};
    return names[static_cast<int>(v)];
}

}  // namespace

std::string format_access_value(const AccessValue& value) {
    return std::visit(
        []<class T>(const T& v) -> std::string {
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                return number_text(v);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, AccessNodeRef>) {
                return std::to_string(v.id);
            } else if constexpr (std::is_same_v<T, std::vector<AccessNodeId>>) {
                std::string out;
                for (AccessNodeId id : v) out += (out.empty() ? "" : " ") + std::to_string(id);
                return out;
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>> ||
                                 std::is_same_v<T, std::vector<float>>) {
                return joined(v);
            } else if constexpr (std::is_same_v<T, AccessRect>) {
                return joined(std::array{v.x0, v.y0, v.x1, v.y1});
            } else if constexpr (std::is_same_v<T, AccessTransform>) {
                return joined(v.m);
            } else if constexpr (std::is_same_v<T, AccessTextSelection>) {
                return std::to_string(v.anchor.node) + ' ' + std::to_string(v.anchor.character) + ' ' +
                       std::to_string(v.focus.node) + ' ' + std::to_string(v.focus.character);
            } else {
                // What remains are the enums. A new alternative of AccessValue needs either a
                // branch above or a name_of overload.
                return name_of(v);
            }
        },
        value);
}

std::optional<std::string> access_property_text(const AccessNode& node, AccessProp key) {
    const AccessValue* value = node.get(key);
    // nullopt means the property is not set, which differs from a text that is set but empty.
    return value ? std::optional(format_access_value(*value)) : std::nullopt;
}

bool access_values_equal(const AccessValue& a, const AccessValue& b) {
    // With the same alternative in both, the get_if below cannot give null.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b]<class T>(const T& x) { return equal_value(x, *std::get_if<T>(&b)); }, a);
}

AccessNode::AccessNode(const AccessNode& other)
    : role(other.role),
      actions(other.actions),
      child_actions(other.child_actions),
      flags(other.flags),
      properties(other.properties),
      secret(false) {
    // A copied string need not keep its source's buffer size, so the copy's texts are put through
    // hold_on_heap again, and the copy wipes its own texts in turn.
    if (other.secret) make_secret();
}

// Treats the texts already set; set takes care of later ones.
void AccessNode::make_secret() {
    secret = true;
    for (AccessProperty& p : properties)
        if (std::string* text = std::get_if<std::string>(&p.value)) hold_on_heap(*text);
}

AccessNode& AccessNode::operator=(const AccessNode& other) {
    // Copies into a temporary and moves it in, so a copy that throws leaves this node unchanged,
    // and the move assignment wipes the old texts.
    if (this != &other) *this = AccessNode(other);
    return *this;
}

AccessNode& AccessNode::operator=(AccessNode&& other) noexcept {
    if (this == &other) return *this;
    // Must come before `properties` is replaced, which frees the old buffers. The flag tested is
    // this node's own; the one taken over further down belongs to the new texts.
    if (secret) wipe_texts();
    role = other.role;
    actions = other.actions;
    child_actions = other.child_actions;
    flags = other.flags;
    properties = std::move(other.properties);
    secret = other.secret;
    return *this;
}

AccessNode::~AccessNode() {
    if (secret) wipe_texts();
}

void AccessNode::wipe_texts() {
    for (AccessProperty& p : properties)
        if (std::string* text = std::get_if<std::string>(&p.value)) wipe_and_observe(*text);
}

void AccessNode::set(AccessProp key, AccessValue value) {
    // Done before the value is moved on: a short std::string can keep its characters inside the
    // object, and moving it would leave copies of them behind.
    if (std::string* text = std::get_if<std::string>(&value); text && secret) hold_on_heap(*text);
    const auto at = std::ranges::find_if_not(properties, by_key(key));
    if (at != properties.end() && at->key == key) {
        // The old text is wiped while it still owns its buffer; the assignment below may free it.
        if (std::string* old = std::get_if<std::string>(&at->value); old && secret) wipe_and_observe(*old);
        at->value = std::move(value);
        return;
    }
    // Inserting at the place found keeps the keys sorted and unique.
    properties.insert(at, AccessProperty{key, std::move(value)});
}

void AccessNode::clear(AccessProp key) {
    const auto at = std::ranges::find_if_not(properties, by_key(key));
    if (at == properties.end() || at->key != key) return;
    if (std::string* old = std::get_if<std::string>(&at->value); old && secret) wipe_and_observe(*old);
    properties.erase(at);
}

// The pointer leads into the vector, so a later set or clear can invalidate it.
const AccessValue* AccessNode::get(AccessProp key) const {
    const auto at = std::ranges::find_if_not(properties, by_key(key));
    return at != properties.end() && at->key == key ? &at->value : nullptr;
}

// Answers for a stored double only; a count kept as an integer is not converted.
std::optional<double> AccessNode::number(AccessProp key) const {
    const double* v = get_as<double>(key);
    return v ? std::optional(*v) : std::nullopt;
}

std::optional<std::uint64_t> AccessNode::count(AccessProp key) const {
    const std::uint64_t* v = get_as<std::uint64_t>(key);
    return v ? std::optional(*v) : std::nullopt;
}

std::optional<bool> AccessNode::boolean(AccessProp key) const {
    const bool* v = get_as<bool>(key);
    return v ? std::optional(*v) : std::nullopt;
}

// `secret` is not compared: a secret node and a plain one with the same contents are equal.
bool operator==(const AccessNode& a, const AccessNode& b) {
    if (a.role != b.role || a.actions != b.actions || a.child_actions != b.child_actions ||
        a.flags != b.flags || a.properties.size() != b.properties.size())
        return false;
    for (std::size_t i = 0; i < a.properties.size(); ++i)
        if (a.properties[i].key != b.properties[i].key ||
            !access_values_equal(a.properties[i].value, b.properties[i].value))
            return false;
    return true;
}

void AccessNode::set_wipe_observer(WipeObserver observer) { wipe_observer = observer; }

}  // namespace vorla
