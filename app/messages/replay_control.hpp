#pragma once
// The Analysis page's replay controls, carried with a value by the app's Replay message, and
// the keys that send them.

#include <cstdint>
#include <optional>

#include "vorla-ui/ui/key_chord.hpp"

namespace tarvolen {

enum class ReplayControl : std::uint32_t {
    ToStart = 0,
    StepBack = 1,
    PlayPause = 2,
    StepForward = 3,
    ToEnd = 4,
    Seek = 5,  // to the message's value, in milliseconds
};

// Space, Left, Right, Home and End; none for every other key. Modifiers are not looked at.
std::optional<ReplayControl> replay_control_for_key(const vorla::Key& key);

}  // namespace tarvolen
