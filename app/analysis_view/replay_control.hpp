#pragma once
// The Analysis page's replay controls, carried with a value by the app's Replay message.

#include <cstdint>

namespace tarvolen {

enum class ReplayControl : std::uint32_t {
    ToStart = 0,
    StepBack = 1,
    PlayPause = 2,
    StepOn = 3,
    ToEnd = 4,
    Seek = 5,  // to the message's value, in milliseconds
};

}  // namespace tarvolen
