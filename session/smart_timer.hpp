#pragma once
// Timing a solve on a smart cube from its own turns: guide the scramble, wait in inspection
// for the first turn, record every turn with its time and finish when the cube is solved.
//
// Transitions, all made by on_turn (a Finished timer ignores further turns; the owner makes
// a new one for the next solve):
//   Scrambling -on_turn, guide done->    Inspecting  [inspection starts at the turn's instant]
//   Scrambling -on_turn, guide pending-> Scrambling  [the guide follows the turn]
//   Inspecting -on_turn->                Solving     [the first turn, at 0 ms; inspection ends]
//   Inspecting -on_turn, solved->        Finished    [a one-turn solve; gives the Solve]
//   Solving    -on_turn->                Solving     [the turn is recorded with its time]
//   Solving    -on_turn, solved->        Finished    [gives the Solve]
//   Solving    -mark_moves_lost->        Solving     [the Solve will carry no turns]

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"
#include "cube-core/solve.hpp"
#include "session/clock.hpp"
#include "session/guide.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {

class SmartTimer {
  public:
    struct Scrambling {
        Guide guide;
    };
    struct Inspecting {
        Moves scramble{};
        Instant start{};  // when the scramble was completed
    };
    struct Solving {
        Moves scramble;
        std::vector<TimedMove> moves;
        std::optional<std::uint32_t> first_cube_time{};  // the cube's clock at the first turn
        Instant start{};                                 // the first turn
        std::optional<Duration> inspection{};            // none with inspection off
        bool moves_lost = false;
    };
    struct Finished {};
    using Phase = std::variant<Scrambling, Inspecting, Solving, Finished>;

    // Read only when a turn arrives without an instant at a phase change.
    using Clock = Instant (*)();

    // Starts guiding `current` to the scramble's state; fails when no guide can be made.
    static std::expected<SmartTimer, SolveError> create(Moves scramble, const CubieCube& current,
                                                        bool inspection,
                                                        CubeSolver& solver = default_solver(),
                                                        Clock clock = &monotonic_now);

    // One turn reported by the cube: its own clock in ms when it sends one, the host instant
    // of its arrival, and the cube state after it. Gives the solve on the turn that solves it.
    std::optional<Solve> on_turn(Move turn, std::optional<std::uint32_t> cube_time,
                                 std::optional<Instant> instant, const CubieCube& after);

    // While inspecting with inspection on.
    std::optional<Duration> inspection_elapsed(Instant now) const;
    // While solving.
    std::optional<Duration> solving_elapsed(Instant now) const;
    // The cube reported its whole state during the solve: its turns no longer tell the solve.
    void mark_moves_lost();
    // The phase stays: an inspecting timer switches between its countdown and none at once;
    // a running solve keeps the inspection it measured when it started.
    void set_inspection(bool on) { inspection_ = on; }
    bool inspection() const { return inspection_; }

    const Phase& phase() const { return phase_; }

  private:
    // Lets create build the timer in place; no one else can name it.
    struct Key {
        explicit Key() = default;
    };

  public:
    SmartTimer(Key, Guide guide, bool inspection, Clock clock);

  private:
    std::optional<Solve> finish_if_solved(const CubieCube& after);

    Phase phase_;
    bool inspection_;
    Clock clock_;
};

}  // namespace tarvolen
