#pragma once
// The first half of a connection: scan, choose the strongest cube, connect, find its GAN
// service and characteristics, subscribe and make the cipher.

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/connection/cube_link.hpp"
#include "app/connection/link_context.hpp"
#include "smartcube/ble_central.hpp"
#include "smartcube/generation.hpp"
#include "smartcube/mac_address.hpp"
#include "smartcube/smart_cube_error.hpp"

namespace tarvolen {

// The generation-4 characteristics.
Uuid gen4_command_characteristic();  // 0000fff5-0000-1000-8000-00805f9b34fb
Uuid gen4_state_characteristic();    // 0000fff6-0000-1000-8000-00805f9b34fb

// The scan window.
inline constexpr auto scan_window = std::chrono::seconds(3);

// One smart cube seen in a scan.
struct CubeCandidate {
    std::string name;
    std::string address;
    std::shared_ptr<BlePeripheral> peripheral;
    std::optional<std::int16_t> signal;
    std::optional<MacAddress> advertised_address;
};

// The strongest signal; among equals, and among cubes without a signal, the later one.
std::optional<CubeCandidate> strongest_cube(std::vector<CubeCandidate> candidates);

// The characteristic `uuid` inside the generation's service.
std::expected<BleCharacteristic, SmartCubeError> find_characteristic(
    const std::vector<BleService>& services, Generation generation, const Uuid& uuid);

// Runs the set-up up to and including the Connected status; the outcome when it ends there.
asio::awaitable<std::expected<CubeLink, ConnectionOutcome>> set_up_link(LinkContext& link);

}  // namespace tarvolen
