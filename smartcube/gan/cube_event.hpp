#pragma once
// What the smart-cube link and the virtual cube deliver to the app.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

// Arrival instants of cube messages come from the monotonic clock.
using SmartCubeClock = std::chrono::steady_clock;

struct CubeEvent {
    // One quarter turn of a face.
    struct Turn {
        std::optional<std::uint32_t> cube_time;             // the cube's own clock, milliseconds
        std::optional<SmartCubeClock::time_point> arrival;  // when the message reached the host
        std::uint8_t direction = 0;                         // 0 clockwise, 1 counter-clockwise
        Face face;
        std::uint8_t serial = 0;

        // Clockwise or CounterClockwise.
        TurnAmount amount() const {
            return direction == 0 ? TurnAmount::Clockwise : TurnAmount::CounterClockwise;
        }
        Move move() const { return Move{amount(), face}; }
        friend bool operator==(const Turn&, const Turn&) = default;
    };
    // The cube state as the cube reports it.
    struct StateReport {
        CubieCube cube;
        std::uint8_t serial = 0;
        friend bool operator==(const StateReport&, const StateReport&) = default;
    };
    // Orientation quaternion (w the scalar part) and angular velocity, each -7..7.
    struct Gyro {
        float w = 0, x = 0, y = 0, z = 0;
        std::int8_t velocity_x = 0, velocity_y = 0, velocity_z = 0;
        friend bool operator==(const Gyro&, const Gyro&) = default;
    };
    // The cube's state after the decoder gave up on missing turns; `skipped` turns were never
    // handed over (0 when there was no baseline).
    struct Resynced {
        CubieCube cube;
        std::uint8_t serial = 0;
        std::uint8_t skipped = 0;
        friend bool operator==(const Resynced&, const Resynced&) = default;
    };
    // Battery level in percent, 0 to 100.
    struct Battery {
        std::uint8_t level = 0;
        friend bool operator==(const Battery&, const Battery&) = default;
    };
    struct HardwareInfo {
        std::string name;
        std::string software_version;
        std::string hardware_version;
        std::string product_date;
        friend bool operator==(const HardwareInfo&, const HardwareInfo&) = default;
    };
    // The cube announced that it ends the link.
    struct Disconnecting {
        friend bool operator==(const Disconnecting&, const Disconnecting&) = default;
    };

    using Value =
        std::variant<Turn, StateReport, Gyro, Resynced, Battery, HardwareInfo, Disconnecting>;
    Value value;

    template <class T>
    requires std::is_constructible_v<Value, T&&> CubeEvent(T&& v) : value(std::forward<T>(v)) {}

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }

    friend bool operator==(const CubeEvent&, const CubeEvent&) = default;
};

}  // namespace tarvolen
