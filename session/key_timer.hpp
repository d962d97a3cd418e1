#pragma once
// Timing a solve with one key: hold and release to start, press again to stop, with an
// optional inspection first. The owner passes the current instant to every call.
//
// Transitions (any other call in a state changes nothing; reset() goes to Idle from all):
//   Idle       -press->               Armed       [inspection on]
//   Idle       -press->               Holding     [inspection off; the hold starts]
//   Armed      -release->             Inspecting  [inspection starts]
//   Inspecting -press->               Holding     [the hold starts]
//   Holding    -release, held 300 ms-> Running    [inspection, if any, is measured]
//   Holding    -release, shorter->    Inspecting  [after inspection began], else Idle
//   Running    -press->               Stopped     [gives the Solve]
//   Running    -stop->                Idle        [gives the Solve]
//   Stopped    -release->             Idle

#include <optional>
#include <utility>

#include "cube-core/move.hpp"
#include "session/clock.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {

class KeyTimer {
  public:
    enum class State {
        Idle,        // shows the last time
        Armed,       // key down with inspection on; inspection starts when it comes up
        Inspecting,  // inspection runs, the key is up
        Holding,     // key down, waiting for a long enough hold
        Running,     // the solve is being timed
        Stopped,     // ended by a press; the key is still down
    };

    // How long the key must be held before a release starts the solve.
    static constexpr Duration min_hold = std::chrono::milliseconds{300};

    KeyTimer(Moves scramble, bool inspection);

    // Key down; gives the finished solve when it stops a running timer.
    std::optional<Solve> press(Instant now);
    // Key up.
    void release(Instant now);
    // Another key: ends a running solve and goes to idle; nothing in other states.
    std::optional<Solve> stop(Instant now);
    // Back to idle, dropping whatever runs.
    void reset();

    void set_scramble(Moves scramble) { scramble_ = std::move(scramble); }
    const Moves& scramble() const { return scramble_; }
    // Takes effect from the next press in idle; a running attempt keeps its state and any
    // inspection it already measured.
    void set_inspection(bool on) { inspection_on_ = on; }
    bool inspection() const { return inspection_on_; }
    State state() const { return state_; }

    // Holding for at least the minimum hold.
    bool is_ready(Instant now) const;
    std::optional<Duration> running_elapsed(Instant now) const;
    // While inspecting, and while holding after inspection began.
    std::optional<Duration> inspection_elapsed(Instant now) const;

  private:
    Solve finish(Instant now) const;

    State state_ = State::Idle;
    // From the release that starts inspection until the solve starts.
    std::optional<Instant> inspection_start_;
    // From the start of the solve on.
    std::optional<Duration> inspection_;
    // While holding when the key went down; while running when the solve started.
    Instant hold_mark_{};
    Moves scramble_;
    bool inspection_on_;
};

}  // namespace tarvolen
