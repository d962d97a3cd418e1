/*
 * Turns a scheme's palette indices into the colours of the six faces.
 */
#include "app/settings/color_scheme.hpp"

namespace tarvolen {
namespace {

constexpr std::array<vorla::Rgba, 6> palette{{
    {0.95f, 0.95f, 0.95f, 1.0f},  // white
    {0.8f, 0.1f, 0.12f, 1.0f},    // red
    {0.0f, 0.62f, 0.28f, 1.0f},   // green
    {1.0f, 0.84f, 0.0f, 1.0f},    // yellow
    {1.0f, 0.45f, 0.0f, 1.0f},    // orange
    {0.0f, 0.32f, 0.75f, 1.0f},   // blue
}};

}  // namespace

std::array<vorla::Rgba, 6> ColorScheme::colors() const {
    std::array<vorla::Rgba, 6> out;
    // The remainder keeps an index past the palette inside it, so 7 gives entry 1, red.
    for (std::size_t face = 0; face < out.size(); ++face) out[face] = palette[indices[face] % 6];
    return out;
}

}  // namespace tarvolen
