/*
 * Turns a layout tree error into a readable message, naming the node by index and generation.
 */
#include "vorla-ui/flex/flex_error.hpp"

#include <fmt/format.h>

namespace vorla::flex {

std::string FlexError::format() const {
    switch (kind) {
        case Kind::UnknownNode:
            return fmt::format("layout node {}v{} is not in this tree", node.index,
                               node.generation);
        case Kind::InvalidChild:
            return fmt::format(
                "layout node {}v{} cannot be a child there: it is the parent, one of its "
                "ancestors, or listed twice",
                node.index, node.generation);
    }
    // Reached only when kind holds a value that matches neither case, so a string is still
    // returned.
    return "unknown layout error";
}

}  // namespace vorla::flex
