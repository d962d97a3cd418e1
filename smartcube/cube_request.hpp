#pragma once
// The requests the app side of the link sends a cube.

#include <cstdint>

#include "smartcube/gan/cube_command.hpp"

namespace tarvolen {

struct Gen4Decoder;

struct CubeRequest {
    enum Kind : std::uint8_t {
        RequestState = 0,     // the cube reports its state
        RequestHardware = 1,  // the cube sends its name, versions and product date
        RequestBattery = 2,   // the cube reports its battery level
        ResetSolved = 3,      // the cube takes the solved state as its own
    };
    Kind kind = RequestState;

    constexpr CubeRequest(Kind k) : kind(k) {}

    // The 20-byte command. RequestHardware also empties the decoder's hardware slots, so the
    // answers that follow are collected afresh.
    CubeCommand bytes(Gen4Decoder& decoder) const;

    friend constexpr bool operator==(CubeRequest, CubeRequest) = default;
};

}  // namespace tarvolen
