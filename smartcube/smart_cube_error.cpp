/*
 * Gives each kind of link failure its display text through one text_of overload per alternative,
 * chosen by std::visit in format.
 */
#include "smartcube/smart_cube_error.hpp"

#include <fmt/format.h>

namespace tarvolen {

namespace {

using E = SmartCubeError;

std::string text_of(const E::Decode& e) { return e.error.format(); }
std::string text_of(const E::Bluetooth& e) { return fmt::format("bluetooth: {}", e.message); }
std::string text_of(const E::NoAdapter&) { return "no bluetooth adapter found"; }
std::string text_of(const E::NoGanService& e) {
    return fmt::format("no GAN service found on the device (services: {})", e.services);
}
std::string text_of(const E::Unsupported& e) {
    return fmt::format("the {} protocol is not supported yet", e.generation.name());
}
std::string text_of(const E::MissingCharacteristic& e) {
    return fmt::format("characteristic {} not found on the device", e.characteristic.format());
}

}  // namespace

std::string SmartCubeError::format() const {
    // The overload is picked at compile time for each alternative, so adding a kind to the variant
    // without a matching text_of stops the build here.
    return std::visit([](const auto& e) { return text_of(e); }, kind);
}

}  // namespace tarvolen
