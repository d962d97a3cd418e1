/*
 * Turns a cube state into face turns by way of a CubeSolver, whose text reply is read back as
 * moves. A scramble is a solution run backwards, so scramble_to and Scramble::random both go
 * through solve and then reversed_inverse. solve and scramble_to hand failures back as SolveError
 * values, while Scramble::random treats them as broken invariants.
 */
#include "cube-core/solve.hpp"

#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// The last turn has to be undone first: R U2 F' becomes F U2 R'.
Moves reversed_inverse(const Moves& moves) {
    Moves out;
    out.reserve(moves.size());
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        out.push_back(it->inverse());
    return out;
}

}  // namespace

std::string SolveError::format() const {
    if (kind == Kind::Unsolvable) return "the cube state cannot be reached by turning";
    return "the solver failed: " + text;
}

std::expected<Moves, SolveError> solve(const CubieCube& state, CubeSolver& solver) {
    if (!state.is_solvable()) return std::unexpected(SolveError{SolveError::Kind::Unsolvable, {}});
    std::string reply = solver.solve(state.to_facelets(), max_solution_length);
    // Tested before parsing, since an error text would otherwise be reported as an unreadable
    // solution.
    if (reply.size() >= 5 && reply.starts_with("Error"))
        return std::unexpected(SolveError{SolveError::Kind::Solver, std::move(reply)});
    auto moves = parse_moves(reply);
    if (!moves)
        return std::unexpected(
            SolveError{SolveError::Kind::Solver,
                       "unreadable solution " + reply + ": " + moves.error().format()});
    return std::move(*moves);
}

std::expected<Moves, SolveError> scramble_to(const CubieCube& state, CubeSolver& solver) {
    auto solution = solve(state, solver);
    if (!solution) return std::unexpected(std::move(solution.error()));
    return reversed_inverse(*solution);
}

Scramble Scramble::random(CubeSolver& solver) {
    while (true) {
        const auto state = CubieCube::from_facelets(solver.random_state());
        if (!state) broken_invariant("the solver's random states are facelet strings");
        const auto solution = solve(*state, solver);
        if (!solution) broken_invariant("random states are solvable");
        Moves moves = reversed_inverse(*solution);
        // An empty or one-move scramble is dropped and a new state drawn.
        if (moves.size() > 1) return Scramble{std::move(moves), *state};
    }
}

}  // namespace tarvolen
