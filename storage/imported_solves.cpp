/*
 * Packs imported solves into small records and rebuilds a NewSolve on request. push_back moves
 * comments, and scrambles too long for a record, into side lists to which the record keeps an
 * index. codes() hides where a scramble lies from the methods that read one.
 */
#include "storage/imported_solves.hpp"

#include <algorithm>
#include <cstring>


namespace tarvolen {
namespace {

// Face index 4 with amount value 2 gives 4 * 3 + 2 = 14, and move_of turns 14 back into 14 / 3 = 4
// and 14 % 3 = 2; amounts must stay below 3 for this.
std::uint8_t code_of(Move move) { return static_cast<std::uint8_t>(move.face.index * 3 + move.amount.value); }

Move move_of(std::uint8_t code) {
    return Move{TurnAmount{static_cast<std::uint8_t>(code % 3)}, Face{static_cast<std::uint8_t>(code / 3)}};
}

}  // namespace

ImportedSolves::ImportedSolves(std::initializer_list<NewSolve> solves) {
    for (const NewSolve& solve : solves) push_back(solve);
}

void ImportedSolves::push_back(const NewSolve& solve) {
    Record record;
    record.ended_at = solve.ended_at;
    record.time_ms = solve.time_ms;
    record.penalty = solve.penalty;
    if (!solve.comment.empty()) {
        comments_.push_back(solve.comment);
        record.comment = static_cast<std::uint32_t>(comments_.size());
    }
    if (solve.scramble.size() <= inline_moves) {
        record.length = static_cast<std::uint8_t>(solve.scramble.size());
        std::ranges::transform(solve.scramble, record.moves, code_of);
    } else {
        std::basic_string<std::uint8_t> codes(solve.scramble.size(), 0);
        std::ranges::transform(solve.scramble, codes.begin(), code_of);
        long_scrambles_.push_back(std::move(codes));
        record.length = spilled;
        const auto index = static_cast<std::uint32_t>(long_scrambles_.size() - 1);
        // The index takes the first bytes of `moves`, copied because they need not be aligned for
        // it; codes() reads it back the same way.
        std::memcpy(record.moves, &index, sizeof index);
    }
    records_.push_back(record);
}

std::span<const std::uint8_t> ImportedSolves::codes(const Record& record) const {
    if (record.length != spilled) return {record.moves, record.length};
    std::uint32_t index = 0;
    std::memcpy(&index, record.moves, sizeof index);
    return long_scrambles_.at(index);
}

void ImportedSolves::scramble(std::size_t index, Moves& out) const {
    const auto moves = codes(records_.at(index));
    out.resize(moves.size());
    std::ranges::transform(moves, out.begin(), move_of);
}

bool ImportedSolves::same_scramble(const ImportedSolves& a, std::size_t i, const ImportedSolves& b,
                                   std::size_t j) {
    // Codes are compared rather than records, whose spill indexes mean something within their own
    // list alone.
    return std::ranges::equal(a.codes(a.records_.at(i)), b.codes(b.records_.at(j)));
}

NewSolve ImportedSolves::operator[](std::size_t index) const {
    const Record& record = records_.at(index);
    NewSolve solve;
    scramble(index, solve.scramble);
    if (record.comment != 0) solve.comment = comments_.at(record.comment - 1);
    solve.ended_at = record.ended_at;
    solve.time_ms = record.time_ms;
    solve.penalty = record.penalty;
    solve.source = SolveSource::Import;
    return solve;
}

}  // namespace tarvolen
