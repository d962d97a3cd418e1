#pragma once
// The stored texts of a solve's moves. The timed moves: one token per turn, the move, "@"
// and the milliseconds since the first turn, joined by single spaces ("R@0 U'@180"). The
// scramble: the moves as format_moves writes them and parse_moves reads them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cube-core/move.hpp"
#include "session/solve_time.hpp"
#include "storage/packed_timed_moves.hpp"

namespace tarvolen {

std::string encode_timed_moves(std::span<const TimedMove> moves);
std::string encode_timed_moves(const PackedTimedMoves& moves);
// None when any token is unreadable; empty or white-space-only text is an empty list.
std::optional<std::vector<TimedMove>> decode_timed_moves(std::string_view text);

// The readers of a session's rows: into a packer or list that they empty first and that the
// caller keeps from row to row, so that its buffer grows only a few times in a session.
// False when the text is unreadable.
bool decode_timed_moves_into(std::string_view text, TimedMovesPacker& moves);
// What parse_moves accepts; the text format_moves writes is read without a call per move.
bool decode_scramble_into(std::string_view text, Moves& moves);

}  // namespace tarvolen
