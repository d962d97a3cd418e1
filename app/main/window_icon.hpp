#pragma once
// The window icon: the program's logo at 64 x 64 pixels, RGBA, kept as a constant block and
// copied into the image's own buffer.

#include <expected>

#include "vorla-render/rgba_image.hpp"

namespace tarvolen {

std::expected<vorla::RgbaImage, vorla::RgbaImageError> window_icon();

}  // namespace tarvolen
