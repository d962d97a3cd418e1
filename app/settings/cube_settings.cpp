/*
 * Turns a look into the record that is saved, and compares records. The look's shape numbers are
 * clamped on the way.
 */
#include "app/settings/cube_settings.hpp"

#include <bit>
#include <cstdint>

#include "app/settings/cube_look.hpp"
#include "app/settings/settings_keys.hpp"

namespace tarvolen {

namespace {

bool same_number(float a, float b) {
    // Both tests are needed: 0 and -0 are equal with different bits, while a NaN matches only by
    // its bits.
    return a == b || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

CubeSettings CubeSettings::from_look(const CubeLook& look) {
    CubeSettings settings;
    // A look may hold a number outside its range, as set_shape does not clamp; a roundness of 1.4
    // is recorded as 1.
    for (std::size_t i = 0; i < settings_keys::shape_count; ++i)
        settings.*settings_keys::shape_fields[i] = CubeLook::clamped_shape(i, look.shape(i));
    settings.logo = look.logo;
    settings.colors = ColorSettings::from_look(look.colors);
    return settings;
}

bool operator==(const CubeSettings& a, const CubeSettings& b) {
    for (float CubeSettings::*field : settings_keys::shape_fields) {
        if (!same_number(a.*field, b.*field)) return false;
    }
    return a.logo == b.logo && a.colors == b.colors;
}

}  // namespace tarvolen
