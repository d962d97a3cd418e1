#include "storage/timed_moves_text.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "cube-core/utf8.hpp"

namespace tarvolen {

std::string encode_timed_moves(std::span<const TimedMove> moves) {
    std::string text;
    for (const TimedMove& m : moves) {
        if (!text.empty()) text += ' ';
        text += m.move.format();
        text += '@';
        text += fmt::format("{}", m.ms);
    }
    return text;
}

// One pass over the bytes: each token is a move (as Move::parse reads it), "@", an optional
// "+" and at most ten digits, ending at white space or the end of the text.
std::optional<std::vector<TimedMove>> decode_timed_moves(std::string_view text) {
    std::vector<TimedMove> moves;
    moves.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '@')));
    const std::size_t n = text.size();
    std::size_t at = 0;
    while (at < n) {
        if (const std::size_t space = unicode_space_at(text, at)) {
            at += space;
            continue;
        }
        const auto read = Move::parse_prefix(text.substr(at));
        if (!read || read->second.empty() || read->second.front() != '@') return std::nullopt;
        at = n - read->second.size() + 1;
        if (at < n && text[at] == '+') ++at;
        const std::size_t digits = at;
        std::uint64_t ms = 0;
        while (at < n && text[at] >= '0' && text[at] <= '9') {
            ms = ms * 10 + static_cast<std::uint64_t>(text[at] - '0');
            if (ms > 0xFFFFFFFFull) return std::nullopt;
            ++at;
        }
        if (at == digits || (at < n && unicode_space_at(text, at) == 0)) return std::nullopt;
        moves.push_back(TimedMove{static_cast<std::uint32_t>(ms), read->first});
    }
    return moves;
}

}  // namespace tarvolen
