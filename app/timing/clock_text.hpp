#pragma once
// What the Timer page's clock shows: a text and the kind that picks its colour from the
// theme's palette.

#include <cstdint>
#include <string>

#include "session/clock.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

enum class ClockKind : std::uint8_t {
    Plain = 0,       // the normal text colour
    Held = 1,        // danger: the key is down but not held long enough yet
    Ready = 2,       // success: releasing the key starts the time
    Inspecting = 3,  // accent: the countdown
    Penalty = 4,     // warning: inspection is past 15 s
    CubeReady = 5,   // accent: the smart cube shows the scramble, inspection off
};

struct ClockText {
    std::string text;
    ClockKind kind = ClockKind::Plain;

    friend bool operator==(const ClockText&, const ClockText&) = default;
};

// The countdown after `inspected` of inspection: the whole seconds left, rounded up, up to
// exactly 15 s ("15" at the start, "0" at 15.000 s); "+2" up to 17 s; "DNF" later.
ClockText inspection_text(Duration inspected);

vorla::Rgba clock_color(const vorla::Palette& palette, ClockKind kind);

}  // namespace tarvolen
