/*
 * Runs the one-key timer as a state machine driven by key events and the instants passed with
 * them. press and release move through the optional inspection and the hold into the running
 * solve, and press or stop ends it through finish. One mark serves first as the start of the hold
 * and then as the start of the solve, so its meaning depends on the state.
 */
#include "session/key_timer.hpp"

#include <utility>

namespace tarvolen {

KeyTimer::KeyTimer(Moves scramble, bool inspection)
    : scramble_(std::move(scramble)), inspection_on_(inspection) {}

std::optional<Solve> KeyTimer::press(Instant now) {
    switch (state_) {
        case State::Idle:
            // finish leaves the last measured inspection in place, so a new attempt must clear it
            // or it would carry over.
            inspection_start_.reset();
            inspection_.reset();
            if (inspection_on_) {
                state_ = State::Armed;
            } else {
                state_ = State::Holding;
                hold_mark_ = now;
            }
            break;
        case State::Inspecting:
            state_ = State::Holding;
            hold_mark_ = now;
            break;
        case State::Running:
            // The key is still down, so the timer waits in Stopped; the release then leads to Idle
            // instead of starting an attempt.
            state_ = State::Stopped;
            return finish(now);
        // Repeated key-down events while the key is held change nothing, so they cannot restart
        // the hold.
        case State::Armed:
        case State::Holding:
        case State::Stopped:
            break;
    }
    return std::nullopt;
}

void KeyTimer::release(Instant now) {
    switch (state_) {
        case State::Armed:
            state_ = State::Inspecting;
            inspection_start_ = now;
            break;
        case State::Holding:
            // A hold of exactly 300 ms is enough. After a shorter one inspection goes on from its
            // first start, because inspection_start_ is untouched.
            if (elapsed(hold_mark_, now) < min_hold) {
                state_ = inspection_start_ ? State::Inspecting : State::Idle;
                break;
            }
            state_ = State::Running;
            hold_mark_ = now;
            if (inspection_start_) {
                // The hold counts as inspection: a press at 10.0 s released at 10.4 s measures
                // 10.4 s.
                inspection_ = elapsed(*inspection_start_, now);
                inspection_start_.reset();
            }
            break;
        case State::Stopped:
            state_ = State::Idle;
            break;
        case State::Idle:
        case State::Inspecting:
        case State::Running:
            break;
    }
}

std::optional<Solve> KeyTimer::stop(Instant now) {
    if (state_ != State::Running) return std::nullopt;
    state_ = State::Idle;
    return finish(now);
}

void KeyTimer::reset() {
    state_ = State::Idle;
    inspection_start_.reset();
    inspection_.reset();
}

bool KeyTimer::is_ready(Instant now) const {
    return state_ == State::Holding && elapsed(hold_mark_, now) >= min_hold;
}

std::optional<Duration> KeyTimer::running_elapsed(Instant now) const {
    if (state_ != State::Running) return std::nullopt;
    return elapsed(hold_mark_, now);
}

std::optional<Duration> KeyTimer::inspection_elapsed(Instant now) const {
    if ((state_ != State::Inspecting && state_ != State::Holding) || !inspection_start_)
        return std::nullopt;
    return elapsed(*inspection_start_, now);
}

// Relies on hold_mark_ still being the start of the solve; it does not read state_, so callers may
// change that first.
Solve KeyTimer::finish(Instant now) const {
    Solve solve;
    solve.scramble = scramble_;
    solve.time_ms = duration_to_ms(elapsed(hold_mark_, now));
    if (inspection_) {
        solve.inspection_ms = duration_to_ms(*inspection_);
        solve.penalty = inspection_penalty(*inspection_);
    }
    return solve;
}

}  // namespace tarvolen
