#pragma once
// Which advertised names belong to a supported smart cube.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvolen {

// True for names starting with "GAN", "MG" or "AiCube", compared byte by byte and
// case-sensitively.
bool is_smart_cube_name(std::span<const std::uint8_t> name);
bool is_smart_cube_name(std::string_view name);

}  // namespace tarvolen
