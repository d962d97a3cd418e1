#pragma once
// The stored text of a solve's timed moves: one token per turn, the move, "@" and the
// milliseconds since the first turn, joined by single spaces ("R@0 U'@180").

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/solve_time.hpp"

namespace tarvolen {

std::string encode_timed_moves(std::span<const TimedMove> moves);
// None when any token is unreadable; empty or white-space-only text is an empty list.
std::optional<std::vector<TimedMove>> decode_timed_moves(std::string_view text);

}  // namespace tarvolen
