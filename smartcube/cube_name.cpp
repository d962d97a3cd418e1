/*
 * Recognises cubes by the start of their advertised name; the byte overload views its bytes as
 * characters and defers to the other.
 */
#include "smartcube/cube_name.hpp"

namespace tarvolen {

bool is_smart_cube_name(std::string_view name) {
    return name.starts_with("GAN") || name.starts_with("MG") || name.starts_with("AiCube");
}

bool is_smart_cube_name(std::span<const std::uint8_t> name) {
    return is_smart_cube_name(
        std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

}  // namespace tarvolen
