/*
 * Keeps a position in milliseconds within a solve and moves it by steps, seeks or a running clock.
 * done derives the number of finished turns from a time and relies on the turns being in time
 * order. The position -1 means before the first turn, since a turn may lie at 0. Stepping and
 * seeking reset play_clock, so they also pause; tick works from the play_clock and clock_position
 * that play_pause sets.
 */
#include "app/analysis_view/replay.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tarvolen {
namespace {

// A float to a whole number, saturating; not-a-number gives 0.
std::int64_t saturating_int(float value) {
    // Converting a float outside the integer's range is undefined, so the limits are tested before
    // the cast.
    if (std::isnan(value)) return 0;
    constexpr float limit = 9.2233720368547758e18f;  // 2^63, the first float past the range
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

Replay Replay::of(std::uint64_t number, const StoredSolve& solve) {
    Replay replay;
    replay.solve_id = solve.id;
    replay.scramble = solve.scramble;
    replay.turns = solve.moves.unpacked();
    replay.time_ms = solve.time_ms;
    replay.penalty = solve.penalty;
    replay.number = number;
    replay.start_state = CubieCube::from_moves(replay.scramble);
    replay.reconstruction = Reconstruction::analyse(replay.start_state, replay.turns);
    return replay;
}

std::int64_t Replay::end() const {
    return turns.empty() ? 0 : turns.back().ms;
}

std::size_t Replay::done(std::int64_t at) const {
    std::size_t count = 0;
    while (count < turns.size() && turns[count].ms <= at) ++count;
    return count;
}

std::optional<std::size_t> Replay::current_step() const {
    if (!reconstruction || reconstruction->steps.empty()) return std::nullopt;
    const std::size_t d = done();
    if (d == 0) return 0;
    const std::vector<Step>& steps = reconstruction->steps;
    // d - 1 is the last turn done. A step without turns has start equal to end and never matches;
    // a turn after the last reported step gives no step.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].start <= d - 1 && d - 1 < steps[i].end) return i;
    return std::nullopt;
}

void Replay::to_start() {
    play_clock.reset();
    position = -1;
}

void Replay::step_back() {
    play_clock.reset();
    const std::size_t d = done();
    position = -1;
    if (d == 0) return;
    const std::uint32_t last = turns[d - 1].ms;
    // Turns that share the last one's time are undone together: with times 0, 100, 100, 200 and
    // position 150, the new position is 0.
    for (std::size_t i = d - 1; i-- > 0;)
        if (turns[i].ms < last) {
            position = turns[i].ms;
            return;
        }
}

void Replay::step_forward() {
    play_clock.reset();
    if (turns.empty()) {
        position = -1;
        return;
    }
    const std::size_t d = done();
    position = d < turns.size() ? turns[d].ms : turns.back().ms;
}

void Replay::to_end() {
    play_clock.reset();
    position = end();
}

void Replay::seek(float ms) {
    play_clock.reset();
    const std::int64_t at = saturating_int(std::round(ms));
    position = at < -1 ? -1 : std::min(at, end());
}

void Replay::play_pause(vorla::Instant now) {
    if (playing()) {
        play_clock.reset();
        return;
    }
    // Playing from the end starts again from before the first turn.
    if (position >= end()) position = -1;
    play_clock = now;
    clock_position = position;
}

void Replay::tick(vorla::Instant now, float speed) {
    if (!play_clock) return;
    // Nothing to play through: a solve without turns stops at 0 on its first frame.
    if (turns.empty()) {
        position = 0;
        play_clock.reset();
        return;
    }
    const auto since = std::max(now - *play_clock, vorla::Instant::duration::zero());
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - whole);
    const float seconds = static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
    const std::int64_t elapsed = saturating_int(seconds * 1000.0f * speed);
    const std::int64_t last = end();
    // Comparing with the time left avoids adding a saturated elapsed value, which could overflow.
    // From clock_position 1000, 1.5 s at 2x gives 3000 and so position 4000, unless the solve ends
    // by then.
    if (elapsed >= last - clock_position) {
        position = last;
        play_clock.reset();
        return;
    }
    position = clock_position + elapsed;
}

}  // namespace tarvolen
