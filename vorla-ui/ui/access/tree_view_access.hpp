#pragma once
// The accessibility overrides of a tree view's widgets: the list that holds the rows, the
// row of an item and the placeholder row of children still loading. Levels count from 1.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorla-ui/style.hpp"

namespace vorla {

Style tree_list_access(Style style);
// `expanded` only for an item that has children.
Style tree_row_access(Style style, std::string_view label, std::uint64_t depth, bool selected,
                      std::optional<bool> expanded);
// `wording` is "Loading…".
Style tree_placeholder_access(Style style, std::string_view wording, std::uint64_t depth);

}  // namespace vorla
