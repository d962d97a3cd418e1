#pragma once
// What the Timer page takes from outside besides its database: the wall clock for the times
// of day it stores, where new scrambles come from, the solver that guides a smart cube to a
// scramble, and the monotonic clock a smart timer reads for a turn that comes without an
// instant. The program uses system(); tests hand in fakes so that nothing depends on the
// real time or on random scrambles.

#include <functional>

#include "app/timing/wall_clock.hpp"
#include "cube-core/move.hpp"
#include "session/smart_timer.hpp"

namespace tarvolen {

class CubeSolver;

using ScrambleSource = std::function<Moves()>;

struct TimingSources {
    WallClock wall_clock;
    ScrambleSource scramble;
    CubeSolver* solver = nullptr;  // outlives the page
    SmartTimer::Clock monotonic = &monotonic_now;

    // The system clock, random-state scrambles and guides from the program's two-phase solver.
    static TimingSources system();
};

}  // namespace tarvolen
