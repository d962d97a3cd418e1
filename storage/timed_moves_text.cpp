#include "storage/timed_moves_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "cube-core/utf8.hpp"

namespace tarvolen {
namespace {

template <typename List>
std::string encode(const List& moves) {
    std::string text;
    for (const TimedMove m : moves) {
        if (!text.empty()) text += ' ';
        text += m.move.format();
        text += '@';
        fmt::format_to(std::back_inserter(text), "{}", m.ms);
    }
    return text;
}

constexpr auto face_of_letter = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::uint8_t f = 0; f < Face::count; ++f) table[static_cast<unsigned char>(Face{f}.letter())] = f;
    return table;
}();

// The turn amount a byte after the face letter gives, and whether it is part of the move:
// "2" and "'"; anything else leaves a clockwise turn. A table, since smart-cube turns are
// as good as random and a branch on them is mispredicted a third of the time.
constexpr auto suffix_amount = [] {
    std::array<std::uint8_t, 256> table{};
    table[static_cast<unsigned char>('2')] = TurnAmount::Half.value;
    table[static_cast<unsigned char>('\'')] = TurnAmount::CounterClockwise.value;
    return table;
}();

// A move in the spellings our writers use (R, R2, R') at `at`, followed by `follower` or,
// when `may_end`, by the end of the text; `at` then stands behind the move. Other spellings
// are for Move::parse_prefix.
inline std::optional<Move> read_plain_move(std::string_view text, std::size_t& at, char follower, bool may_end) {
    const std::size_t n = text.size();
    const std::int8_t face = face_of_letter[static_cast<unsigned char>(text[at])];
    if (face < 0) return std::nullopt;
    std::uint8_t amount = 0;
    std::size_t next = at + 1;
    if (next < n) {
        amount = suffix_amount[static_cast<unsigned char>(text[next])];
        next += amount != 0;
    }
    if (next < n ? text[next] != follower : !may_end) return std::nullopt;
    at = next;
    return Move{TurnAmount{amount}, Face{static_cast<std::uint8_t>(face)}};
}

// One pass over the bytes: each token is a move (as Move::parse reads it), "@", an optional
// "+" and at most ten digits, ending at white space or the end of the text.
template <typename List>
bool decode(std::string_view text, List& moves) {
    const std::size_t n = text.size();
    std::size_t at = 0;
    while (at < n) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::optional<Move> move = read_plain_move(text, at, '@', false);
        if (!move) {
            if (const std::size_t space = unicode_space_at(text, at)) {
                at += space;
                continue;
            }
            const auto read = Move::parse_prefix(text.substr(at));
            if (!read || read->second.empty() || read->second.front() != '@') return false;
            move = read->first;
            at = n - read->second.size();
        }
        ++at;  // the "@"
        if (at < n && text[at] == '+') ++at;
        const std::size_t digits = at;
        std::uint64_t ms = 0;
        for (; at < n && static_cast<unsigned char>(text[at] - '0') < 10; ++at) {
            ms = ms * 10 + static_cast<std::uint64_t>(text[at] - '0');
            if (ms > 0xFFFFFFFFull) return false;
        }
        if (at == digits || (at < n && text[at] != ' ' && unicode_space_at(text, at) == 0)) return false;
        moves.push_back(TimedMove{static_cast<std::uint32_t>(ms), *move});
    }
    return true;
}

}  // namespace

std::string encode_timed_moves(std::span<const TimedMove> moves) { return encode(moves); }
std::string encode_timed_moves(const PackedTimedMoves& moves) { return encode(moves); }

std::optional<std::vector<TimedMove>> decode_timed_moves(std::string_view text) {
    std::vector<TimedMove> moves;
    // Every readable token holds one "@".
    moves.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '@')));
    if (!decode(text, moves)) return std::nullopt;
    return moves;
}

bool decode_timed_moves_into(std::string_view text, TimedMovesPacker& moves) {
    moves.clear();
    return decode(text, moves);
}

bool decode_scramble_into(std::string_view text, Moves& moves) {
    moves.clear();
    // Moves apart by single spaces, as format_moves writes them.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto move = read_plain_move(text, at, ' ', true);
        if (!move) {
            auto parsed = parse_moves(text);
            if (!parsed) return false;
            moves.assign(parsed->begin(), parsed->end());
            return true;
        }
        moves.push_back(*move);
    }
    return true;
}

}  // namespace tarvolen
