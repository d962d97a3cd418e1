#pragma once
// LayoutTree: the Ui's tree of flexbox and grid layout nodes, one per widget. The layout
// engine fills it; until then it only reserves its room.

#include <cstddef>
#include <cstdint>

namespace vorla {

struct LayoutTree {
    std::size_t reserved_nodes = 16;

    // Asks for the node's size to be computed again.
    void mark_dirty(std::uint64_t) {}
};

}  // namespace vorla
