/*
 * Wires the real clocks, random scramble moves and the default solver into one TimingSources.
 */
#include "app/timing/timing_sources.hpp"

#include "cube-core/solve.hpp"

namespace tarvolen {

TimingSources TimingSources::system() {
    return TimingSources{system_wall_clock(), [] { return Scramble::random().moves; },
                         &default_solver(), &monotonic_now};
}

}  // namespace tarvolen
