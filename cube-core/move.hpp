#pragma once
// Faces, turn amounts, face turns and move lists as text.

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolen {

// One of the six faces, numbered in the order U R F D L B; the same order serves colours,
// facelet strings and stored moves.
struct Face {
    std::uint8_t index = 0;

    static const Face U, R, F, D, L, B;
    static constexpr int count = 6;

    constexpr Face opposite() const { return Face{static_cast<std::uint8_t>((index + 3) % 6)}; }
    constexpr char letter() const { return "URFDLB"[index]; }
    // The face of an upper-case letter U R F D L B; none for anything else.
    static constexpr std::optional<Face> from_letter(char32_t c) {
        for (std::uint8_t i = 0; i < 6; ++i)
            if (c == static_cast<char32_t>("URFDLB"[i])) return Face{i};
        return std::nullopt;
    }
    std::string format() const { return std::string(1, letter()); }

    friend constexpr auto operator<=>(Face, Face) = default;
};
inline constexpr Face Face::U{0}, Face::R{1}, Face::F{2}, Face::D{3}, Face::L{4}, Face::B{5};

// 0 a clockwise quarter turn, 1 a half turn, 2 a counter-clockwise quarter turn.
struct TurnAmount {
    std::uint8_t value = 0;

    static const TurnAmount Clockwise, Half, CounterClockwise;

    constexpr TurnAmount inverse() const { return TurnAmount{static_cast<std::uint8_t>(2 - value)}; }
    constexpr int quarter_turns() const { return value + 1; }

    friend constexpr auto operator<=>(TurnAmount, TurnAmount) = default;
};
inline constexpr TurnAmount TurnAmount::Clockwise{0}, TurnAmount::Half{1},
    TurnAmount::CounterClockwise{2};

// A token that is not exactly one move.
struct ParseMoveError {
    std::string token;
    std::string format() const { return "invalid move " + token; }
};

// A face turn: R, R2 or R'.
struct Move {
    TurnAmount amount;
    Face face;

    constexpr Move inverse() const { return Move{amount.inverse(), face}; }
    std::string format() const;

    // Reads one move at the start of `text`: the move and the text behind it, or none.
    static std::optional<std::pair<Move, std::string_view>> parse_prefix(std::string_view text);
    // Reads a token that must be exactly one move.
    static std::expected<Move, ParseMoveError> parse(std::string_view token);

    friend constexpr bool operator==(Move, Move) = default;
};

struct ParseMovesError {
    std::string text;       // the whole input
    std::size_t position;   // byte offset of the first character that begins no move
    std::string format() const;
};

using Moves = std::vector<Move>;

// Moves separated by single spaces; an empty list gives an empty text.
std::string format_moves(std::span<const Move> moves);
// Reads moves separated by optional Unicode white space.
std::expected<Moves, ParseMovesError> parse_moves(std::string_view text);
// Merges consecutive turns of one face (R R -> R2, R R' -> nothing), collapsing nested
// cancellations; turns of opposite faces are never merged.
Moves simplify_moves(std::span<const Move> moves);

}  // namespace tarvolen
