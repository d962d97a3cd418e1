/*
 * Times a turn by the best clock at hand and raises the result to the last turn's time if it falls
 * behind.
 */
#include "session/turn_time.hpp"

#include <algorithm>

namespace tarvolen {

std::uint32_t next_turn_ms(std::span<const TimedMove> moves,
                           std::optional<std::uint32_t> first_cube_time,
                           std::optional<std::uint32_t> cube_time, Instant start,
                           std::optional<Instant> instant) {
    const std::uint32_t last = moves.empty() ? 0 : moves.back().ms;
    std::uint32_t ms = last;
    // Unsigned subtraction carries across a wrap: first 4294967290, now 10, gives 16.
    if (cube_time && first_cube_time)
        ms = *cube_time - *first_cube_time;
    else if (instant)
        ms = duration_to_ms(elapsed(start, *instant));
    return std::max(ms, last);
}

}  // namespace tarvolen
