#pragma once
// Replay: one stored solve loaded for the Analysis page, with where its replay stands. The
// position is solve time in milliseconds since the first turn, -1 before it; every operation
// leaves it in -1 ..= end(). Playing is a start instant on the Ui's frame clock and the
// position at that instant, so a frame computes the position from its own instant alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/reconstruction.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"
#include "session/solve_time.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/base/instant.hpp"

namespace tarvolen {

struct Replay {
    std::int64_t solve_id = 0;
    std::optional<Reconstruction> reconstruction;  // none when no cross was found
    Moves scramble;
    std::vector<TimedMove> turns;  // in time order
    std::uint32_t time_ms = 0;
    Penalty penalty = Penalty::None;
    std::uint64_t number = 0;  // the solve's place in its session's list, from 1
    CubieCube start_state;     // the scrambled cube, before the first turn
    std::optional<vorla::Instant> play_clock;  // when playing (re)started; none while paused
    std::int64_t clock_position = -1;          // the position at play_clock
    std::int64_t position = -1;
    std::optional<std::size_t> shown_turns;  // turns the cube view shows; none right after loading

    // Paused before the first turn, the cube view not yet told.
    static Replay of(std::uint64_t number, const StoredSolve& solve);

    // The last turn's time; 0 without turns.
    std::int64_t end() const;
    // How many turns lie at or before `at`.
    std::size_t done(std::int64_t at) const;
    std::size_t done() const { return done(position); }
    bool playing() const { return play_clock.has_value(); }

    // The step the position is in: the first step before any turn is done, else the step
    // holding the last done turn; none without such a step.
    std::optional<std::size_t> current_step() const;

    void to_start();
    // Back to the last time before the last done turn's, so turns sharing a time are passed
    // together.
    void step_back();
    void step_forward();
    void to_end();
    // To `ms` rounded half away from zero, clamped; not-a-number counts as 0.
    void seek(float ms);
    void play_pause(vorla::Instant now);
    // Advances a playing replay to `now` at `speed`; playing stops at the end.
    void tick(vorla::Instant now, float speed);
};

}  // namespace tarvolen
