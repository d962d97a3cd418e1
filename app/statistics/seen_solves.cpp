/*
 * Folds each solve into a running 64-bit hash as it is added, then repeats the same fold over the
 * front of a session to tell whether the solves already seen still stand there.
 */
#include "app/statistics/seen_solves.hpp"

namespace tarvolen {
namespace {

// SplitMix64's finaliser: every bit of the input reaches every bit of the output.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t SeenSolves::step(std::uint64_t print, const StoredSolve& solve) {
    // The penalty fills the low 8 bits and the time the bits above, so neither hides a change in
    // the other: 1000 ms with penalty value 2 gives 256002.
    const std::uint64_t time = std::uint64_t{solve.time_ms} << 8 | static_cast<std::uint8_t>(solve.penalty);
    for (const std::uint64_t field :
         {static_cast<std::uint64_t>(solve.id), static_cast<std::uint64_t>(solve.ended_at), time}) {
        // The print so far goes into every mix, so swapping two solves changes the result. The
        // added constant matters because mix(0) is 0.
        print = mix(print + 0x9e3779b97f4a7c15u + field);
    }
    return print;
}

void SeenSolves::add(const StoredSolve& solve) {
    print_ = step(print_, solve);
    ++count_;
}

std::size_t SeenSolves::shown_count(std::span<const StoredSolve> session) const {
    // Checked first because session.first(count_) must not reach past the end.
    if (count_ > session.size()) return 0;
    std::uint64_t print = 0;
    for (const StoredSolve& solve : session.first(count_)) print = step(print, solve);
    return print == print_ ? count_ : 0;
}

}  // namespace tarvolen
