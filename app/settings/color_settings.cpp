/*
 * Writes colours as the texts that a settings record stores.
 */
#include "app/settings/color_settings.hpp"

#include "app/settings/settings_keys.hpp"
#include "vorla-ui/color/color.hpp"

namespace tarvolen {

std::string color_hex(vorla::Rgba color) {
    color.a = 1.0f;
    std::string text = vorla::Color::to_hex(color);
    // Seven characters are the # and six digits; whatever follows them, such as alpha digits, is
    // cut off.
    text.resize(7);
    return text;
}

ColorSettings ColorSettings::from_look(const std::array<vorla::Rgba, 8>& colors) {
    ColorSettings settings;
    for (std::size_t slot = 0; slot < colors.size(); ++slot)
        settings.*settings_keys::color_fields[slot] = color_hex(colors[slot]);
    return settings;
}

}  // namespace tarvolen
