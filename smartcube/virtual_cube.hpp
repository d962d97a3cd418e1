#pragma once
// A cube turned from the keyboard that gives the same Turn events as a smart cube.

#include <cstdint>
#include <vector>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"
#include "smartcube/gan/cube_event.hpp"

namespace tarvolen {

struct VirtualCube {
    SmartCubeClock::time_point start;  // the origin of its cube times
    CubieCube cube = CubieCube::solved();
    std::uint8_t serial = 0;  // of the last turn produced, wrapping at 256

    // One Turn per quarter turn: two for a half turn, with the same cube time.
    std::vector<CubeEvent> turn(TurnAmount amount, Face face, SmartCubeClock::time_point now);
};

}  // namespace tarvolen
