/*
 * Turns desktop portal settings into one SystemLook, reading each key with a call of its own so
 * that one failure does not spoil the rest. The two flags go through read_flag, whose failures are
 * logged and mark the look incomplete. Accent and colour scheme fall back silently to none and
 * unknown.
 */
#include "vorla-host/appearance_reader.hpp"

#include <fmt/format.h>

#include "vorla-host/portal_settings.hpp"

namespace vorla {

namespace {

constexpr const char* interface_settings = "org.gnome.desktop.interface";
constexpr const char* appearance_settings = "org.freedesktop.appearance";

// Gives the D-Bus signature of a value for the log line, such as u where a boolean was expected.
std::string type_of(const PortalValue& value) {
    struct Signature {
        std::string operator()(bool) const { return "b"; }
        std::string operator()(std::uint32_t) const { return "u"; }
        std::string operator()(const std::array<double, 3>&) const { return "(ddd)"; }
        std::string operator()(const OtherPortalValue& other) const { return other.signature; }
    };
    return std::visit(Signature{}, value);
}

// The flag, or the reason it could not be read.
std::expected<bool, std::string> read_flag(PortalSettings& portal, const char* name_space, const char* key) {
    auto value = portal.read(name_space, key);
    if (!value) return std::unexpected(value.error());
    if (const bool* flag = std::get_if<bool>(&*value)) return *flag;
    return std::unexpected(fmt::format("{} {} is of type {}, not a boolean", name_space, key, type_of(*value)));
}

std::optional<Rgba> read_accent(PortalSettings& portal) {
    auto value = portal.read(appearance_settings, "accent-color");
    if (!value) return std::nullopt;
    const auto* rgb = std::get_if<std::array<double, 3>>(&*value);
    if (rgb == nullptr) return std::nullopt;
    // The test is negated so that NaN, which fails both comparisons, is refused as well. One bad
    // channel drops the whole colour: (0.2, 0.5, 1.5) gives no accent.
    for (double channel : *rgb)
        if (!(channel >= 0.0 && channel <= 1.0)) return std::nullopt;  // out of range: no accent chosen
    return Rgba{static_cast<float>((*rgb)[0]), static_cast<float>((*rgb)[1]), static_cast<float>((*rgb)[2]), 1.0f};
}

SystemDark read_dark(PortalSettings& portal) {
    auto value = portal.read(appearance_settings, "color-scheme");
    if (!value) return SystemDark::unknown;
    const auto* scheme = std::get_if<std::uint32_t>(&*value);
    if (scheme == nullptr) return SystemDark::unknown;
    // Any value but 1 and 2 stays unknown, so the caller can tell a missing preference from a
    // chosen light one.
    if (*scheme == 1) return SystemDark::dark;
    if (*scheme == 2) return SystemDark::light;
    return SystemDark::unknown;
}

}  // namespace

SystemLook read_system_appearance(PortalSettings& portal, const HostLog& log) {
    SystemLook look;
    if (auto animations = read_flag(portal, interface_settings, "enable-animations")) {
        // The setting says that animations are on, the field that they should be reduced, so the
        // value is inverted.
        look.appearance.reduce_motion = !*animations;
    } else {
        // AppearanceThread reads once more, a little later, when a look is not complete.
        look.complete = false;
        log("vorla-host: the animation effects setting could not be read: " + animations.error());
    }
    if (auto high_contrast = read_flag(portal, "org.gnome.desktop.a11y.interface", "high-contrast")) {
        look.appearance.high_contrast = *high_contrast;
    } else {
        look.complete = false;
        log("vorla-host: the high contrast setting could not be read: " + high_contrast.error());
    }
    look.appearance.accent = read_accent(portal);
    look.dark = read_dark(portal);
    return look;
}

}  // namespace vorla
