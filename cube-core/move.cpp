/*
 * Reads and writes face turns as text and shortens move lists. Reading rests on parse_prefix,
 * which takes one move off the front and returns the rest as a view into the caller's text: parse
 * demands that nothing is left, while parse_moves loops over the rest, so moves need no space
 * between them. Writing goes through append_move, which adds to the caller's string instead of
 * making one for each move.
 */
#include "cube-core/move.hpp"

#include <fmt/format.h>

#include <array>

#include "cube-core/utf8.hpp"

namespace tarvolen {

namespace {

// Sessions and imports write hundreds of thousands of scrambles at a time.
void append_move(std::string& text, Move move) {
    text += move.face.letter();
    if (const std::uint8_t amount = move.amount.value % 3; amount == 1)
        text += '2';
    else if (amount == 2)
        text += '\'';
}

}  // namespace

std::string Move::format() const {
    std::string text;
    append_move(text, *this);
    return text;
}

std::optional<std::pair<Move, std::string_view>> Move::parse_prefix(std::string_view text) {
    // Stored solves hold thousands of moves each, so this is a table lookup and a peek.
    static constexpr auto face_of = [] {
        std::array<std::int8_t, 256> table{};
        table.fill(-1);
        // The cast to unsigned char here and at the lookup keeps bytes above 127 from becoming
        // negative indices.
        for (std::int8_t f = 0; f < 6; ++f) table[static_cast<unsigned char>("URFDLB"[f])] = f;
        return table;
    }();
    if (text.empty()) return std::nullopt;
    const std::int8_t face = face_of[static_cast<unsigned char>(text[0])];
    if (face < 0) return std::nullopt;
    TurnAmount amount = TurnAmount::Clockwise;
    std::size_t used = 1;
    if (text.size() > 1) {
        if (text[1] == '2') {
            amount = TurnAmount::Half;
            // A prime after a half turn changes nothing but has to be consumed, or R2' would leave
            // a stray character.
            used = text.size() > 2 && text[2] == '\'' ? 3 : 2;
        } else if (text[1] == '\'') {
            amount = TurnAmount::CounterClockwise;
            used = 2;
        } else if (text.substr(1, 3) == "\u2019") {
            amount = TurnAmount::CounterClockwise;
            // One byte for the face and three for the UTF-8 apostrophe.
            used = 4;
        }
    }
    return std::pair{Move{amount, Face{static_cast<std::uint8_t>(face)}}, text.substr(used)};
}

std::expected<Move, ParseMoveError> Move::parse(std::string_view token) {
    const auto read = parse_prefix(token);
    if (!read || !read->second.empty()) return std::unexpected(ParseMoveError{std::string(token)});
    return read->first;
}

std::string ParseMovesError::format() const {
    return fmt::format("invalid move at {} in {}", position, text);
}

std::string format_moves(std::span<const Move> moves) {
    std::string text;
    // A move takes at most two characters and a space, so the text never has to grow.
    text.reserve(moves.size() * 3);
    for (const Move& move : moves) {
        if (!text.empty()) text += ' ';
        append_move(text, move);
    }
    return text;
}

std::expected<Moves, ParseMovesError> parse_moves(std::string_view text) {
    Moves moves;
    std::size_t at = 0;
    while (true) {
        at = skip_unicode_space(text, at);
        if (at == text.size()) return moves;
        const auto read = Move::parse_prefix(text.substr(at));
        if (!read) return std::unexpected(ParseMovesError{std::string(text), at});
        moves.push_back(read->first);
        // The rest is a suffix of the text, so its length gives the offset: after R in "R U2"
        // three bytes remain, and 4 - 3 = 1.
        at = text.size() - read->second.size();
    }
}

Moves simplify_moves(std::span<const Move> moves) {
    Moves out;
    for (const Move& move : moves) {
        if (out.empty() || out.back().face != move.face) {
            out.push_back(move);
            continue;
        }
        // Amounts are one below their quarter turns, so the total is this sum plus 2. R2 R' gives
        // 1 + 2 = 3, hence 5 quarter turns, which is one clockwise.
        switch ((out.back().amount.value + move.amount.value) % 4) {
            case 0: out.back().amount = TurnAmount::Half; break;
            case 1: out.back().amount = TurnAmount::CounterClockwise; break;
            // Removing the turn exposes the one before it to the next move, so R U U' R ends as
            // R2.
            case 2: out.pop_back(); break;
            case 3: out.back().amount = TurnAmount::Clockwise; break;
        }
    }
    return out;
}

}  // namespace tarvolen
