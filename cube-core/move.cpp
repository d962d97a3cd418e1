#include "cube-core/move.hpp"

#include <fmt/format.h>

#include "cube-core/utf8.hpp"

namespace tarvolen {

std::string Move::format() const {
    static constexpr const char* suffix[] = {"", "2", "'"};
    return fmt::format("{}{}", face.letter(), suffix[amount.value % 3]);
}

std::optional<std::pair<Move, std::string_view>> Move::parse_prefix(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto face = Face::from_letter(static_cast<unsigned char>(text[0]));
    if (!face) return std::nullopt;
    std::string_view rest = text.substr(1);
    TurnAmount amount = TurnAmount::Clockwise;
    if (rest.starts_with("2'")) {
        amount = TurnAmount::Half;
        rest.remove_prefix(2);
    } else if (rest.starts_with('2')) {
        amount = TurnAmount::Half;
        rest.remove_prefix(1);
    } else if (rest.starts_with('\'')) {
        amount = TurnAmount::CounterClockwise;
        rest.remove_prefix(1);
    } else if (rest.starts_with("\u2019")) {
        amount = TurnAmount::CounterClockwise;
        rest.remove_prefix(3);
    }
    return std::pair{Move{amount, *face}, rest};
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
    for (const Move& move : moves) {
        if (!text.empty()) text += ' ';
        text += move.format();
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
        switch ((out.back().amount.value + move.amount.value) % 4) {
            case 0: out.back().amount = TurnAmount::Half; break;
            case 1: out.back().amount = TurnAmount::CounterClockwise; break;
            case 2: out.pop_back(); break;
            case 3: out.back().amount = TurnAmount::Clockwise; break;
        }
    }
    return out;
}

}  // namespace tarvolen
