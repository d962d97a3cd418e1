#pragma once
// Rows of the sessions and solves tables.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cube-core/move.hpp"
#include "session/solve_time.hpp"
#include "storage/packed_timed_moves.hpp"

namespace tarvolen {

struct Session {
    std::int64_t id = 0;
    std::string name;
    std::int64_t created_at = 0;  // ms since 1970
    bool inspection = false;

    friend bool operator==(const Session&, const Session&) = default;
};

// Where a solve came from, stored as "smartcube", "virtual", "keyboard" or "import".
enum class SolveSource : std::uint8_t { SmartCube = 0, Virtual = 1, Keyboard = 2, Import = 3 };

std::string_view solve_source_text(SolveSource source);
std::optional<SolveSource> parse_solve_source(std::string_view text);

// The stored penalty codes: none 0, +2 2000, DNF -1.
std::int64_t penalty_code(Penalty penalty);
std::optional<Penalty> penalty_from_code(std::int64_t code);

// A solve as it is added: everything but its row id.
struct NewSolve {
    Moves scramble;
    PackedTimedMoves moves;  // from a timer's Solve: PackedTimedMoves(solve.moves)
    std::string comment;
    std::optional<std::string> device;
    std::optional<std::uint32_t> inspection_ms;
    std::int64_t ended_at = 0;  // ms since 1970
    std::uint32_t time_ms = 0;  // without penalty
    Penalty penalty = Penalty::None;
    SolveSource source = SolveSource::Keyboard;

    friend bool operator==(const NewSolve&, const NewSolve&) = default;
};

struct StoredSolve : NewSolve {
    std::int64_t id = 0;

    friend bool operator==(const StoredSolve&, const StoredSolve&) = default;
};

// The solve with `id` in a session's list, null when it is not there; `number`, when given,
// gets its place in the list counted from 1. From the newest end, where the solves just
// saved and shown are.
inline const StoredSolve* find_solve(std::span<const StoredSolve> solves, std::int64_t id,
                                     std::size_t* number = nullptr) {
    for (std::size_t i = solves.size(); i-- > 0;) {
        if (solves[i].id != id) continue;
        if (number) *number = i + 1;
        return &solves[i];
    }
    return nullptr;
}

}  // namespace tarvolen
