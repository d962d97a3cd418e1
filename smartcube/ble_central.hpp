#pragma once
// The Bluetooth LE central as the smart-cube link uses it: adapters, scanning, peripherals
// and their properties, connecting, services and characteristics, notifications and
// writes. Every operation is awaited on the Bluetooth thread's runtime and may fail with
// the platform's own text of the error.

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "smartcube/mac_address.hpp"
#include "smartcube/unbounded_channel.hpp"
#include "smartcube/uuid.hpp"

namespace tarvolen {

// The platform's refusal: what failed and why in words, then the platform's own text.
struct BleError {
    BleError(std::string message, std::string code = {}) : message(std::move(message)), code(std::move(code)) {}

    std::string message;
    std::string code;  // the platform's name of the error (a D-Bus error name); may be empty
    friend bool operator==(const BleError&, const BleError&) = default;
};

template <class T>
using BleResult = std::expected<T, BleError>;

// GATT characteristic property bits.
namespace gatt_property {
inline constexpr std::uint8_t broadcast = 0x01;
inline constexpr std::uint8_t read = 0x02;
inline constexpr std::uint8_t write_without_response = 0x04;
inline constexpr std::uint8_t write = 0x08;
inline constexpr std::uint8_t notify = 0x10;
inline constexpr std::uint8_t indicate = 0x20;
inline constexpr std::uint8_t authenticated_signed_writes = 0x40;
inline constexpr std::uint8_t extended_properties = 0x80;
}  // namespace gatt_property

enum class WriteType : std::uint8_t { WithResponse, WithoutResponse };

struct BleCharacteristic {
    Uuid uuid;
    Uuid service;
    std::uint8_t properties = 0;  // gatt_property bits
    friend bool operator==(const BleCharacteristic&, const BleCharacteristic&) = default;
};

struct BleService {
    Uuid uuid;
    std::vector<BleCharacteristic> characteristics;
    friend bool operator==(const BleService&, const BleService&) = default;
};

// What the central knows of a peripheral it has seen.
struct PeripheralProperties {
    std::string address;               // as the central writes it, e.g. "AB:CD:EF:01:23:45"
    std::optional<std::string> name;   // the first present of the central's name fields
    std::optional<std::int16_t> rssi;  // signal strength of the last advertisement
    ManufacturerData manufacturer_data;
};

struct BleNotification {
    Uuid characteristic;
    std::vector<std::uint8_t> value;
};

// The peripheral's notifications in arrival order; closed when it stops delivering.
using NotificationStream = ChannelReceiver<BleNotification>;

class BlePeripheral {
  public:
    virtual ~BlePeripheral() = default;

    // None while the central has nothing to report yet.
    virtual asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() = 0;
    virtual asio::awaitable<BleResult<bool>> is_connected() = 0;
    virtual asio::awaitable<BleResult<void>> connect() = 0;
    virtual asio::awaitable<BleResult<void>> disconnect() = 0;
    // Afterwards services() knows every service and characteristic.
    virtual asio::awaitable<BleResult<void>> discover_services() = 0;
    // Ordered by UUID.
    virtual asio::awaitable<BleResult<std::vector<BleService>>> services() = 0;
    virtual asio::awaitable<BleResult<NotificationStream>> notifications() = 0;
    virtual asio::awaitable<BleResult<void>> subscribe(BleCharacteristic characteristic) = 0;
    virtual asio::awaitable<BleResult<void>> write(BleCharacteristic characteristic,
                                                   std::vector<std::uint8_t> bytes,
                                                   WriteType type) = 0;
};

// Services to look for while scanning; empty: every advertising device.
struct ScanFilter {
    std::vector<Uuid> services;
};

class BleAdapter {
  public:
    virtual ~BleAdapter() = default;

    virtual asio::awaitable<BleResult<void>> start_scan(ScanFilter filter) = 0;
    virtual asio::awaitable<BleResult<void>> stop_scan() = 0;
    // Every peripheral seen, in the central's order.
    virtual asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>>
    peripherals() = 0;
};

class BleCentral {
  public:
    virtual ~BleCentral() = default;

    // The system's adapters in the system's order.
    virtual asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() = 0;
};

}  // namespace tarvolen
