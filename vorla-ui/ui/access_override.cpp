/*
 * Writes and reads the properties of an AccessOverride, a plain list searched from the front by
 * numeric id. Setting replaces a held value in place, so entries added through here stay unique.
 */
#include "vorla-ui/ui/access_override.hpp"

#include <charconv>
#include <cmath>

namespace vorla {

AccessOverride access_override(AccessRole role) {
    return AccessOverride{static_cast<std::uint16_t>(role), {}};
}

void set_access_property(AccessOverride& node, AccessProp property, std::string value) {
    const auto id = static_cast<std::uint16_t>(property);
    for (AccessProperty& held : node.properties) {
        if (held.id != id) continue;
        held.value = std::move(value);
        return;
    }
    node.properties.push_back(AccessProperty{id, std::move(value)});
}

// The pointer leads into the property list, so a later set that appends may leave it dangling.
const std::string* access_property(const AccessOverride& node, AccessProp property) {
    const auto id = static_cast<std::uint16_t>(property);
    for (const AccessProperty& held : node.properties)
        if (held.id == id) return &held.value;
    return nullptr;
}

std::string access_number(double value) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

}  // namespace vorla
