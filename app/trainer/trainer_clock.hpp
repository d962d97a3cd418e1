#pragma once
// The Trainer page's big clock: what it shows for the attempt or question under way, as a
// text and a colour of the theme's palette. The drill run view and the quiz each build it as
// a label and leave its id in `TrainerPage::clock`; between rebuilds `update_clock` rewrites
// that label in place, so a running clock costs no rebuild.

#include <string>

#include "session/clock.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct TrainerClock {
    std::string text;
    vorla::Rgba color;

    friend bool operator==(const TrainerClock&, const TrainerClock&) = default;
};

// The trainer's inspection countdown after `inspected`: the whole seconds left, rounded up
// ("15" at the start, "0" at exactly 15 s), then "+" and the whole seconds over, rounded up,
// without end. `counting` is the countdown's colour; the overrun is always `overrun`.
TrainerClock trainer_countdown(Duration inspected, vorla::Rgba counting, vorla::Rgba overrun);

}  // namespace tarvolen
