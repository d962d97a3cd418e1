#pragma once
// What the Trainer page's main area shows.

#include <cstdint>

namespace tarvolen {

enum class TrainerPanel : std::uint8_t {
    Run = 0,        // the drill or the recognition quiz
    Selection = 1,  // the case selection
    CaseView = 2,   // every case's figures and one case's details
};

}  // namespace tarvolen
