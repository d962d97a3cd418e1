#pragma once
// The app's pages in tab order; the number is the one-byte payload of OpenPage.

#include <cstdint>

namespace tarvolen {

enum class Page : std::uint8_t {
    Play = 0,
    Timer = 1,
    Trainer = 2,
    Statistics = 3,
    Analysis = 4,
    Settings = 5,
};

}  // namespace tarvolen
