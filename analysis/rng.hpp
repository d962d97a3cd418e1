#pragma once
// The trainer's small seedable pseudo-random generator (SplitMix64): one 64-bit word of
// state, advanced by every draw. Not for anything that needs unpredictability.

#include <cstdint>
#include <utility>

namespace tarvolen {

class Rng {
  public:
    explicit constexpr Rng(std::uint64_t seed) : state_(seed) {}
    // Seeded from the platform's random source.
    static Rng from_random_device();

    constexpr std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0..3: the top two bits of the low 32 bits of one output.
    constexpr std::uint8_t next_quarter() {
        return static_cast<std::uint8_t>(static_cast<std::uint32_t>(next()) >> 30);
    }
    // Two quarters from two draws, in draw order: a question's U turns before and after.
    constexpr std::pair<std::uint8_t, std::uint8_t> next_pair() {
        const std::uint8_t first = next_quarter();
        return {first, next_quarter()};
    }
    // Exactly uniform in lo..hi (inclusive): multiply-high with rejection. lo when hi < lo.
    std::uint32_t uniform(std::uint32_t lo, std::uint32_t hi);
    // Uniform in [0, 1): the top 63 bits of one output times 2^-63, drawn again at 1.0.
    double unit();

    constexpr std::uint64_t state() const { return state_; }

  private:
    std::uint64_t state_;
};

}  // namespace tarvolen
