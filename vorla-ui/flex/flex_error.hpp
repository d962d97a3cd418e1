#pragma once
// The failures of the layout tree's operations.

#include <cstdint>
#include <string>

namespace vorla::flex {

struct NodeId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const NodeId&) const = default;
};

struct FlexError {
    enum class Kind : std::uint8_t {
        // The handle names no live node of this tree.
        UnknownNode,
        // A child list names the parent itself, one of its ancestors, or a node twice.
        InvalidChild,
    };
    Kind kind = Kind::UnknownNode;
    NodeId node;

    std::string format() const;
    bool operator==(const FlexError&) const = default;
};

}  // namespace vorla::flex
