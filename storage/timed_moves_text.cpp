#include "storage/timed_moves_text.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "cube-core/utf8.hpp"

namespace tarvolen {
namespace {

std::optional<std::uint32_t> read_ms(std::string_view digits) {
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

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

namespace {

// White space at `at`: the byte count of the white-space character there, or 0.
std::size_t space_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) ? 1 : 0;
    const DecodedChar c = decode_utf8(text.substr(at));
    return is_unicode_space(c.code) ? c.size : 0;
}

}  // namespace

std::optional<std::vector<TimedMove>> decode_timed_moves(std::string_view text) {
    std::vector<TimedMove> moves;
    moves.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '@')));
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t space = space_at(text, at)) {
            at += space;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && space_at(text, end) == 0) ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        const std::size_t sign = token.find('@');
        if (sign == std::string_view::npos) return std::nullopt;
        const auto move = Move::parse_prefix(token.substr(0, sign));
        if (!move || !move->second.empty()) return std::nullopt;
        const auto ms = read_ms(token.substr(sign + 1));
        if (!ms) return std::nullopt;
        moves.push_back(TimedMove{*ms, move->first});
    }
    return moves;
}

}  // namespace tarvolen
