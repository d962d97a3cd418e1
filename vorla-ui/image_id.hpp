#pragma once
// ImageId: the handle of one image registered with the renderer, as paint-list image
// commands name it. The renderer issues and checks ids; everything else only copies and
// compares them. An id whose slot is out of range or whose version differs from the slot's
// names no image; version 0 is never issued, so a default id names nothing.

#include <cstdint>

namespace vorla {

struct ImageId {
    std::uint32_t index = 0;
    std::uint32_t version = 0;

    constexpr bool operator==(const ImageId&) const = default;
};

}  // namespace vorla
