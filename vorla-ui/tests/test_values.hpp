#pragma once
// Values that many tests share: an instant well after the clock's zero, NaN and infinity,
// plain red, green and blue, Ctrl and the chord Ctrl+K, and dates known to be real days.

#include <chrono>
#include <cstdint>
#include <limits>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/date/date.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/key_chord.hpp"

namespace vorla::testing {

inline const Instant t0{std::chrono::seconds(100)};

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

inline constexpr Rgba red{1, 0, 0, 1};
inline constexpr Rgba green{0, 1, 0, 1};
inline constexpr Rgba blue{0, 0, 1, 1};

inline constexpr Modifiers ctrl{.control = true};
inline const KeyChord ctrl_k{Key::character(U'k'), ctrl};

inline Date date(std::int32_t year, std::uint8_t month, std::uint8_t day) {
    return Date::from_parts(year, month, day).value();
}

}  // namespace vorla::testing
