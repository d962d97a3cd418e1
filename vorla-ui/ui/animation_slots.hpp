#pragma once
// The animation slots of `Ui::animate` that the stock controls use, one number per motion.
// Slot 0 holds control motion's hover and press amounts.

#include <cstdint>

namespace vorla {

constexpr std::uint8_t check_amount_slot = 1;  // a checkbox's check
constexpr std::uint8_t switch_knob_slot = 2;   // a switch's knob
constexpr std::uint8_t fraction_slot = 3;      // a slider's thumb or a fraction fill
constexpr std::uint8_t indicator_slot = 4;     // a selection's sliding indicator

}  // namespace vorla
