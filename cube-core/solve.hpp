#pragma once
// Solving cube states and making random-state scrambles through a two-phase solver.

#include <expected>
#include <string>
#include <string_view>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

struct SolveError {
    enum class Kind { Unsolvable, Solver };
    Kind kind;
    std::string text;  // Solver: the solver's reply or what was wrong with it

    std::string format() const;
    friend bool operator==(const SolveError&, const SolveError&) = default;
};

// The two-phase solver as this system uses it.
class CubeSolver {
  public:
    virtual ~CubeSolver() = default;
    // A solution of at most `max_length` face turns as text, or a text beginning with "Error".
    virtual std::string solve(std::string_view facelets, int max_length) = 0;
    // The facelet string of a uniformly random solvable state.
    virtual std::string random_state() = 0;
};

// The program's two-phase solver; its tables, generated with the build, are loaded on first use.
CubeSolver& default_solver();

inline constexpr int max_solution_length = 21;

// The face turns that turn `state` into the solved state.
std::expected<Moves, SolveError> solve(const CubieCube& state,
                                       CubeSolver& solver = default_solver());
// The face turns that turn the solved state into `state`.
std::expected<Moves, SolveError> scramble_to(const CubieCube& state,
                                             CubeSolver& solver = default_solver());

struct Scramble {
    Moves moves;
    CubieCube state;  // what the moves produce from the solved cube

    // A random-state scramble of more than one move.
    static Scramble random(CubeSolver& solver = default_solver());
};

}  // namespace tarvolen
