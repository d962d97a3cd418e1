/*
 * Turns algorithm text into a flat list of moves and back into text. Reading is recursive descent
 * with one cursor shared by the nesting levels: a group collects moves until its bracket or the
 * text ends, and the level above copies them out as often as the count says, so later steps see no
 * brackets. The first problem ends the read, and its error passes up unchanged with the cursor's
 * byte offset. Writing uses the same letter orders as reading, so an index stands for the same
 * letter both ways.
 */
#include "cube-core/algorithm.hpp"

#include <fmt/format.h>

#include <limits>

#include "cube-core/utf8.hpp"

namespace tarvolen {
namespace {

// Errors keep these reasons as views, which stay valid because string literals live as long as the
// program.
constexpr std::string_view not_a_move = "not a move";
constexpr std::string_view count_out_of_range = "a repeat count out of range";
constexpr std::string_view group_not_closed = "a group is not closed";
constexpr std::string_view stray_close = "a ) without its (";

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // With `inside` true the caller has already consumed the '('; this call consumes the matching
    // ')' and leaves the count behind it to the caller. Only the outermost call may finish at the
    // end of the text.
    std::expected<std::vector<AlgMove>, ParseAlgorithmError> group(bool inside) {
        std::vector<AlgMove> moves;
        while (true) {
            at_ = skip_unicode_space(text_, at_);
            if (at_ == text_.size()) {
                if (inside) return fail(group_not_closed);
                return moves;
            }
            const char c = text_[at_];
            if (c == '(') {
                ++at_;
                auto inner = group(true);
                if (!inner) return inner;
                // The count must touch the bracket, since no space is skipped here: (R U)2 gives R
                // U R U, but in (R U) 2 the 2 is read as a move and fails. A count of 0 drops the
                // group.
                const auto count = repeat_count();
                if (!count) return std::unexpected(count.error());
                for (std::uint64_t i = 0; i < *count; ++i)
                    moves.insert(moves.end(), inner->begin(), inner->end());
                continue;
            }
            if (c == ')') {
                if (!inside) return fail(stray_close);
                ++at_;
                return moves;
            }
            const auto move = one_move();
            if (!move) return std::unexpected(move.error());
            moves.push_back(*move);
        }
    }

private:
    std::unexpected<ParseAlgorithmError> fail(std::string_view reason) const {
        return std::unexpected(ParseAlgorithmError{std::string(text_), at_, reason});
    }

    bool next_is(char c) const { return at_ < text_.size() && text_[at_] == c; }

    std::expected<std::uint64_t, ParseAlgorithmError> repeat_count() {
        if (at_ == text_.size() || text_[at_] < '0' || text_[at_] > '9') return 1;
        std::uint64_t count = 0;
        bool overflow = false;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            const std::uint64_t digit = text_[at_] - '0';
            // Tests before the multiplication whether count * 10 + digit would pass the maximum.
            // The loop still consumes the remaining digits, so the error position lies behind the
            // number.
            if (count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
            count = count * 10 + digit;
            ++at_;
        }
        if (overflow) return fail(count_out_of_range);
        return count;
    }

    std::expected<AlgMove, ParseAlgorithmError> one_move() {
        static constexpr std::string_view faces = "URFDLB", wides = "urfdlb", slices = "MES",
                                          rotations = "xyz";
        const char c = text_[at_];
        AlgMove move{TurnAmount::Clockwise, AlgMoveKind::Face, 0};
        if (auto i = faces.find(c); i != std::string_view::npos) {
            move.index = static_cast<std::uint8_t>(i);
            ++at_;
            if (next_is('w')) {
                move.kind = AlgMoveKind::Wide;
                ++at_;
            }
        } else if (auto w = wides.find(c); w != std::string_view::npos) {
            // The lower-case letters stand in face order, so r and Rw give the same move.
            move = {TurnAmount::Clockwise, AlgMoveKind::Wide, static_cast<std::uint8_t>(w)};
            ++at_;
        } else if (auto s = slices.find(c); s != std::string_view::npos) {
            move = {TurnAmount::Clockwise, AlgMoveKind::Slice, static_cast<std::uint8_t>(s)};
            ++at_;
        } else if (auto r = rotations.find(c); r != std::string_view::npos) {
            move = {TurnAmount::Clockwise, AlgMoveKind::Rotation, static_cast<std::uint8_t>(r)};
            ++at_;
        } else {
            return fail(not_a_move);
        }
        // Counts clockwise quarter turns, 1 to 3. A prime makes it 4 - n: R' gives 3, R2' stays 2,
        // R3' becomes 1. The stored amount is one lower.
        int n = 1;
        if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '3') n = text_[at_++] - '0';
        if (next_is('\'')) {
            n = 4 - n;
            ++at_;
        } else if (text_.substr(at_).starts_with("\u2019")) {
            n = 4 - n;
            at_ += 3;
        }
        move.amount = TurnAmount{static_cast<std::uint8_t>(n - 1)};
        return move;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string AlgMove::format() const {
    static constexpr const char* suffix[] = {"", "2", "'"};
    static constexpr std::string_view letters[] = {"URFDLB", "urfdlb", "MES", "xyz"};
    // The mask and remainders keep each lookup inside its table whatever the fields hold.
    const auto& names = letters[static_cast<int>(kind) & 3];
    return fmt::format("{}{}", names[index % names.size()], suffix[amount.value % 3]);
}

std::string ParseAlgorithmError::format() const {
    return fmt::format("cannot read {} at {}: {}", text, position, reason);
}

std::expected<Algorithm, ParseAlgorithmError> Algorithm::parse(std::string_view text) {
    auto moves = Reader(text).group(false);
    if (!moves) return std::unexpected(moves.error());
    return Algorithm{std::move(*moves)};
}

std::string Algorithm::format() const {
    std::string text;
    for (const AlgMove& move : moves) {
        if (!text.empty()) text += ' ';
        text += move.format();
    }
    return text;
}

// R U2 F' becomes F U2 R'; kinds and indices stay as they are.
Algorithm Algorithm::inverse() const {
    Algorithm out;
    out.moves.reserve(moves.size());
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        out.moves.push_back({it->amount.inverse(), it->kind, it->index});
    return out;
}

}  // namespace tarvolen
