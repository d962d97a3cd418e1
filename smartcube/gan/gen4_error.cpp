/*
 * Builds the display text of a Gen4Error by testing which alternative its variant holds, and
 * writes a cube state as four bracketed number lists.
 */
#include "smartcube/gan/gen4_error.hpp"

#include <fmt/format.h>

namespace tarvolen {

namespace {

template <std::size_t N>
std::string number_list(const std::array<std::uint8_t, N>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("{}", values[i]);
    }
    return out + "]";
}

}  // namespace

std::string cubie_cube_debug_text(const CubieCube& cube) {
    return fmt::format("CubieCube {{ cp: {}, co: {}, ep: {}, eo: {} }}", number_list(cube.cp),
                       number_list(cube.co), number_list(cube.ep), number_list(cube.eo));
}

std::string Gen4Error::format() const {
    if (const auto* e = std::get_if<Malformed>(&kind))
        return "malformed message: " + e->bits.format();
    if (const auto* e = std::get_if<MalformedTurn>(&kind))
        return fmt::format("malformed move record (face code {}, direction {})", e->face_code,
                           e->direction);
    // The two tests above leave MalformedState as the remaining alternative, so this std::get
    // relies on them. A fourth alternative would need its own branch before this line.
    return "malformed cube state: " + cubie_cube_debug_text(std::get<MalformedState>(kind).cube);
}

}  // namespace tarvolen
