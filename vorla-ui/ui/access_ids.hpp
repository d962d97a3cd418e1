#pragma once
// The ids of accessibility nodes. The top bits tell what a node stands for, and each id
// stays the same for as long as the thing it names does:
//   0                                   the window root
//   generation << 32 | slot             a widget (top two bits clear while generations
//                                       stay below 2^30)
//   0x4000.. | slot << 16 | link        a link of a rich text (the slot, not the generation)
//   0x2000.. | n                        an item of a custom widget, n kept per item
//   0xC000.. | n                        the announcement node
//   0x8000.. | key << 20 [| run + 1]    a group of paragraphs or a text run of a text input

#include <cstdint>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

inline constexpr AccessNodeId access_root_id = 0;
inline constexpr AccessNodeId access_link_bit = 0x4000000000000000ull;
inline constexpr AccessNodeId access_item_bit = 0x2000000000000000ull;
inline constexpr AccessNodeId access_text_bit = 0x8000000000000000ull;
inline constexpr AccessNodeId access_announcement_bits = 0xC000000000000000ull;

constexpr AccessNodeId access_widget_id(WidgetId id) { return packed_widget_id(id); }
constexpr AccessNodeId access_link_id(std::uint32_t slot, std::uint16_t link) {
    return access_link_bit | AccessNodeId{slot} << 16 | link;
}
constexpr AccessNodeId access_item_id(std::uint64_t n) { return access_item_bit | n; }
constexpr AccessNodeId access_announcement_id(std::uint64_t n) { return access_announcement_bits | n; }
constexpr AccessNodeId access_group_id(std::uint64_t key) { return access_text_bit | key << 20; }
constexpr AccessNodeId access_run_id(std::uint64_t key, std::uint64_t run) {
    return access_text_bit | key << 20 | (run + 1);
}

}  // namespace vorla
