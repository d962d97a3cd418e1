/*
 * Turns raw solve times, inspection lengths and timed moves into results, figures and text. Here
 * the +2 and DNF are applied to a time in solve_result, result_text builds on that, and
 * format_millis knows nothing of penalties. The move figures form a chain: turns_per_second asks
 * move_count, which asks simplified_moves, and an empty list passes up through each as nullopt.
 */
#include "session/solve_time.hpp"

#include <fmt/format.h>

#include <chrono>
#include <limits>

namespace tarvolen {

std::string SolveTime::format() const {
    return is_dnf() ? "DNF" : format_millis(ms);
}

SolveTime solve_result(std::uint32_t time_ms, Penalty penalty) {
    switch (penalty) {
        case Penalty::None:
            return SolveTime::time(time_ms);
        case Penalty::PlusTwo: {
            // Added in 64 bits because a 32-bit sum would wrap: 4,294,967,000 + 2000 would become
            // 1704 ms, a very fast solve, instead of the clamped 4,294,967,295.
            const std::uint64_t ms = std::uint64_t{time_ms} + 2000;
            constexpr std::uint64_t max = std::numeric_limits<std::uint32_t>::max();
            return SolveTime::time(static_cast<std::uint32_t>(ms > max ? max : ms));
        }
        case Penalty::Dnf:
            break;
    }
    return SolveTime::not_finished();
}

std::string result_text(std::uint32_t time_ms, Penalty penalty) {
    std::string text = solve_result(time_ms, penalty).format();
    if (penalty == Penalty::PlusTwo) text += '+';
    return text;
}

std::string format_millis(std::uint32_t ms) {
    // Integer division cuts and never rounds up: 12,345 gives 34 and "12.34", 59,999 gives
    // "59.99", and 60,000 is the first value shown as "1:00.00".
    const std::uint32_t cc = ms / 10 % 100;
    if (ms <= 59'999) return fmt::format("{}.{:02}", ms / 1000, cc);
    return fmt::format("{}:{:02}.{:02}", ms / 60'000, ms / 1000 % 60, cc);
}

Penalty inspection_penalty(Duration inspection) {
    using namespace std::chrono_literals;
    if (inspection <= Duration{15s}) return Penalty::None;
    if (inspection <= Duration{17s}) return Penalty::PlusTwo;
    return Penalty::Dnf;
}

std::uint32_t duration_to_ms(Duration duration) {
    // Catches negative durations before the cast to unsigned below, where -1 ms would turn into
    // the largest time.
    if (duration <= Duration::zero()) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    return ms >= max ? max : static_cast<std::uint32_t>(ms);
}

std::optional<Moves> simplified_moves(std::span<const TimedMove> moves) {
    if (moves.empty()) return std::nullopt;
    Moves plain;
    plain.reserve(moves.size());
    for (const TimedMove& m : moves)
        plain.push_back(m.move);
    return simplify_moves(plain);
}

std::optional<std::size_t> move_count(std::span<const TimedMove> moves) {
    const auto simplified = simplified_moves(moves);
    if (!simplified) return std::nullopt;
    return simplified->size();
}

std::optional<double> turns_per_second(std::span<const TimedMove> moves, std::uint32_t time_ms) {
    const auto count = move_count(moves);
    if (!count) return std::nullopt;
    return turns_per_second(*count, time_ms);
}

std::optional<double> turns_per_second(std::size_t turns, std::uint32_t time_ms) {
    if (time_ms == 0) return std::nullopt;
    return static_cast<double>(turns) / (time_ms / 1000.0);
}

std::string tps_text(double tps) { return fmt::format("{:.2f}", tps); }

}  // namespace tarvolen
