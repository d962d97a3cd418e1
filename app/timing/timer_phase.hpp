#pragma once
// The Timer page's running timer: waiting for a linked cube's state, timing on the smart cube,
// or timing with the keyboard. Both timers keep their inspection switch equal to the current
// session's flag.

#include <variant>

#include "session/key_timer.hpp"
#include "session/smart_timer.hpp"

namespace tarvolen {

// A cube is linked, but its state is not known yet or cannot lead to the scramble.
struct WaitingForCube {
    friend bool operator==(WaitingForCube, WaitingForCube) = default;
};

// In this order: WaitingForCube, Smart, Keyboard.
using TimerPhase = std::variant<WaitingForCube, SmartTimer, KeyTimer>;

}  // namespace tarvolen
