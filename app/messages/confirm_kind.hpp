#pragma once
// What a ConfirmDelete message asks of the Timer page.

#include <cstdint>

namespace tarvolen {

enum class ConfirmKind : std::uint64_t {
    Solve = 0,          // delete the solve with the message's id
    Session = 1,        // delete the current session
    StartRenaming = 2,  // start renaming the current session
    StopRenaming = 3,
};

}  // namespace tarvolen
