#pragma once
// The time of each turn of a running timed solve, shared by the timer and the trainer's drills.

#include <cstdint>
#include <optional>
#include <span>

#include "session/clock.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {

// When a turn that follows `moves` happened, in milliseconds from the solve's first turn at
// `start`: by the cube's own clock when this turn and the first both carry it (modulo 2^32, as
// the cube's clock wraps), else by the turn's arrival instant, else at the last turn's time.
// Never before the last turn.
std::uint32_t next_turn_ms(std::span<const TimedMove> moves,
                           std::optional<std::uint32_t> first_cube_time,
                           std::optional<std::uint32_t> cube_time, Instant start,
                           std::optional<Instant> instant);

}  // namespace tarvolen
