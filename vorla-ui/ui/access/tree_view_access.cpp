/*
 * Wraps Style::access for the widgets of a tree view: each function takes a Style by value, moves
 * it on with a role and returns the result. The row functions also pass a callback that writes the
 * node's properties.
 */
#include "vorla-ui/ui/access/tree_view_access.hpp"

#include <utility>

namespace vorla {

Style tree_list_access(Style style) { return Style::access(std::move(style), AccessRole::tree); }

Style tree_row_access(Style style, std::string_view label, std::uint64_t depth, bool selected,
                      std::optional<bool> expanded) {
    return Style::access(std::move(style), AccessRole::tree_item, [&](AccessNode& node) {
        node.set_text(AccessProp::label, label);
        // Depth counts from 0, so a top-level row becomes level 1 and its children level 2.
        node.set_count(AccessProp::level, depth + 1);
        node.set_bool(AccessProp::selected, selected);
        // Left unset for a leaf, which keeps it distinct from a collapsed row, where the value is
        // false.
        if (expanded) node.set_bool(AccessProp::expanded, *expanded);
    });
}

Style tree_placeholder_access(Style style, std::string_view wording, std::uint64_t depth) {
    return Style::access(std::move(style), AccessRole::tree_item, [&](AccessNode& node) {
        node.set_text(AccessProp::label, wording);
        node.set_count(AccessProp::level, depth + 1);
        node.set_flag(AccessFlag::busy);
    });
}

}  // namespace vorla
