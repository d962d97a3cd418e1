/*
 * Plans the turns that bring a cube to a target state and rewrites the remaining ones as the cube
 * reports turns. Both factories fill the path, an equal pending list and the target. After that
 * on_turn changes only the pending list, and done_count compares it with the untouched path.
 */
#include "session/guide.hpp"

#include <utility>

namespace tarvolen {

std::expected<Guide, SolveError> Guide::create(Moves scramble, const CubieCube& current,
                                               CubeSolver& solver) {
    const CubieCube target = CubieCube::from_moves(scramble);
    Moves path;
    if (current.is_solved()) {
        path = scramble;
    } else {
        // A reported state can be anything; composing only works on valid cubies.
        if (!current.is_solvable())
            return std::unexpected(SolveError{SolveError::Kind::Unsolvable, {}});
        // The route must lead from the solved cube to the difference of the two states: current,
        // then current inverse, then target, gives target.
        auto route = scramble_to(CubieCube::compose(current.inverse(), target), solver);
        if (!route) return std::unexpected(std::move(route.error()));
        path = std::move(*route);
    }
    Moves pending = path;
    return Guide{std::move(scramble), std::move(path), std::move(pending), target};
}

Guide Guide::with_moves(Moves moves, const CubieCube& start) {
    CubieCube target = start;
    target.apply_moves(moves);
    Moves pending = moves;
    // Braced initialisers run left to right, so the copy into scramble is made before moves is
    // moved from.
    return Guide{moves, std::move(moves), std::move(pending), target};
}

void Guide::on_turn(Move turn, const CubieCube& after) {
    // Reaching the target by any route ends the guide, whatever was still pending.
    if (after == target) {
        pending.clear();
        return;
    }
    std::size_t chosen = pending.size();
    if (!pending.empty() && pending[0].face == turn.face) {
        chosen = 0;
    } else if (pending.size() >= 2 && pending[1].face == turn.face &&
               pending[0].face == turn.face.opposite()) {
        chosen = 1;  // turns of opposite faces may come in either order
    }
    if (chosen == pending.size()) {
        // A turn off the plan has to be undone first, so its inverse goes in front.
        pending.insert(pending.begin(), turn.inverse());
        return;
    }
    // Quarter turns still left of the chosen turn: amount codes are quarter turns minus one.
    const int left = ((pending[chosen].amount.value - turn.amount.value) % 4 + 4) % 4;
    // A planned half turn (code 1) answered by a quarter (code 0) leaves 1 quarter, stored as code
    // 0.
    if (left == 0) {
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(chosen));
    } else {
        pending[chosen].amount = TurnAmount{static_cast<std::uint8_t>(left - 1)};
    }
}

std::optional<std::size_t> Guide::done_count() const {
    if (pending.size() > path.size()) return std::nullopt;
    if (pending.empty()) return path.size();
    const std::size_t done = path.size() - pending.size();
    // Only the face is compared here, since a half-done turn has another amount than planned.
    if (pending[0].face != path[done].face) return std::nullopt;
    for (std::size_t i = 1; i < pending.size(); ++i)
        if (pending[i] != path[done + i]) return std::nullopt;
    return done;
}

}  // namespace tarvolen
