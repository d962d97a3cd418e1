#pragma once
// The error of the smart-cube link, one kind per failure, each with its display text.

#include <string>
#include <variant>

#include "smartcube/gan/gen4_error.hpp"
#include "smartcube/generation.hpp"
#include "smartcube/uuid.hpp"

namespace tarvolen {

struct SmartCubeError {
    // A message that could not be decoded.
    struct Decode {
        Gen4Error error;
        friend bool operator==(const Decode&, const Decode&) = default;
    };
    // The Bluetooth LE central refused something; its own text of the error.
    struct Bluetooth {
        std::string message;
        friend bool operator==(const Bluetooth&, const Bluetooth&) = default;
    };
    struct NoAdapter {
        friend bool operator==(const NoAdapter&, const NoAdapter&) = default;
    };
    // The device's service UUIDs, hyphenated lower case, joined by ", ".
    struct NoGanService {
        std::string services;
        friend bool operator==(const NoGanService&, const NoGanService&) = default;
    };
    struct Unsupported {
        Generation generation;
        friend bool operator==(const Unsupported&, const Unsupported&) = default;
    };
    struct MissingCharacteristic {
        Uuid characteristic;
        friend bool operator==(const MissingCharacteristic&,
                               const MissingCharacteristic&) = default;
    };

    std::variant<Decode, Bluetooth, NoAdapter, NoGanService, Unsupported, MissingCharacteristic>
        kind;

    SmartCubeError(Decode k) : kind(std::move(k)) {}
    SmartCubeError(Bluetooth k) : kind(std::move(k)) {}
    SmartCubeError(NoAdapter k) : kind(k) {}
    SmartCubeError(NoGanService k) : kind(std::move(k)) {}
    SmartCubeError(Unsupported k) : kind(k) {}
    SmartCubeError(MissingCharacteristic k) : kind(k) {}

    std::string format() const;
    // Consumes the error and gives its display text.
    std::string to_text() && { return format(); }

    friend bool operator==(const SmartCubeError&, const SmartCubeError&) = default;
};

}  // namespace tarvolen
