#include "smartcube/smart_cube_error.hpp"

#include <fmt/format.h>

namespace tarvolen {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string SmartCubeError::format() const {
    return std::visit(
        Overloaded{
            [](const Decode& e) { return e.error.format(); },
            [](const Bluetooth& e) { return fmt::format("bluetooth: {}", e.message); },
            [](const NoAdapter&) { return std::string("no bluetooth adapter found"); },
            [](const NoGanService& e) {
                return fmt::format("no GAN service found on the device (services: {})", e.services);
            },
            [](const Unsupported& e) {
                return fmt::format("the {} protocol is not supported yet", e.generation.name());
            },
            [](const MissingCharacteristic& e) {
                return fmt::format("characteristic {} not found on the device",
                                   e.characteristic.format());
            },
        },
        kind);
}

}  // namespace tarvolen
