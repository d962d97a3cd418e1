#pragma once
// ImageFit: how an Image widget places its picture in its box. 0 fill (stretched over the
// box), 1 contain (all of it, centred), 2 cover (the box filled, centred, the rest cut off),
// 3 natural size (centred, cut to the box); any other value fills like 0.

#include <cstdint>
#include <optional>

#include "vorla-ui/base/rect.hpp"

namespace vorla {

struct ImageSizePx {
    float width = 0.0f;
    float height = 0.0f;
};

struct ImagePlacement {
    Rect destination;
    Rect source;  // texture units: (0, 0, 1, 1) is the whole picture

    bool operator==(const ImagePlacement&) const = default;
};

struct ImageFit {
    // None when nothing of the picture shows in the box.
    static std::optional<ImagePlacement> apply(const Rect& box, std::optional<ImageSizePx> natural,
                                               std::uint8_t fit);
};

}  // namespace vorla
