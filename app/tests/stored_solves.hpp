#pragma once
// Stored solves made in memory for the pages' tests: keyboard solves of a given time and smart
// solves whose turns split into a known CFOP solve (cross on D, four pairs, OLL 45, T perm).

#include <string>
#include <string_view>
#include <vector>

#include "storage/solve_records.hpp"

namespace tarvolen::testing::stored_solves {

inline Moves moves_of(std::string_view text) {
    return parse_moves(text).value();
}

// Turns 100 ms apart from 0.
inline std::vector<TimedMove> timed(std::string_view text) {
    std::vector<TimedMove> out;
    std::uint32_t ms = 0;
    for (const Move& move : moves_of(text)) {
        out.push_back({ms, move});
        ms += 100;
    }
    return out;
}

inline StoredSolve keyboard(std::int64_t id, std::uint32_t ms, Penalty penalty = Penalty::None) {
    StoredSolve solve;
    solve.id = id;
    solve.time_ms = ms;
    solve.penalty = penalty;
    solve.scramble = moves_of("R U");
    solve.ended_at = id * 1000;
    return solve;
}

// Cross on D, four pairs, OLL 45 and the T perm; without `pll` it stops after the OLL.
inline constexpr std::string_view cfop_turns =
    "D' F' R2 L U' L' U L U L U' L' U R U' R' U' R' U R F R U R' U' F'";
inline constexpr std::string_view t_perm = " R U R' U' R' F R2 U' R' U' R U R' F'";

inline StoredSolve smart(std::int64_t id, bool complete = true) {
    const std::string text = std::string(cfop_turns) + std::string(complete ? t_perm : "");
    const std::vector<TimedMove> turns = timed(text);
    StoredSolve solve = keyboard(id, turns.back().ms + 100);
    Moves all;
    for (const TimedMove& t : turns) all.push_back(t.move);
    // The scramble the full solve undoes; without the PLL the cube ends unsolved.
    const Moves full = moves_of(std::string(cfop_turns) + std::string(t_perm));
    solve.scramble.clear();
    for (auto it = full.rbegin(); it != full.rend(); ++it) solve.scramble.push_back(it->inverse());
    solve.moves = PackedTimedMoves(turns);
    solve.source = SolveSource::SmartCube;
    return solve;
}

}  // namespace tarvolen::testing::stored_solves
