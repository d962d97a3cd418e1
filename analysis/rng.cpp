#include "analysis/rng.hpp"

#include <random>

namespace tarvolen {

Rng Rng::from_random_device() {
    std::random_device device;
    return Rng{std::uint64_t{device()} << 32 | device()};
}

std::uint32_t Rng::uniform(std::uint32_t lo, std::uint32_t hi) {
    if (hi < lo) return lo;
    const std::uint64_t range = std::uint64_t{hi} - lo + 1;  // at most 2^32
    if (range > UINT32_MAX) return static_cast<std::uint32_t>(next());
    const auto n = static_cast<std::uint32_t>(range);
    // Lemire: the high word of x × n is uniform once low words below 2^32 mod n are refused.
    std::uint64_t m = std::uint64_t{static_cast<std::uint32_t>(next())} * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = std::uint64_t{static_cast<std::uint32_t>(next())} * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return lo + static_cast<std::uint32_t>(m >> 32);
}

double Rng::unit() {
    for (;;) {
        const double u = static_cast<double>(next() >> 1) * 0x1p-63;
        if (u < 1.0) return u;
    }
}

}  // namespace tarvolen
