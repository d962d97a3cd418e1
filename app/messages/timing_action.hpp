#pragma once
// The user's actions on sessions and solves of the Timer page, carried by the app's Timing
// message. Variants in their fixed order.

#include <cstdint>
#include <string>
#include <variant>

#include "session/solve_time.hpp"
#include "storage/cstimer_import.hpp"

namespace tarvolen::timing_action {

struct NewSession {};
struct RenameSession {
    std::string name;
};
// The current session.
struct DeleteSession {};
struct SetInspection {
    bool on = false;
};
struct SetPenalty {
    std::int64_t solve_id = 0;
    Penalty penalty = Penalty::None;
};
struct SetComment {
    std::string comment;
    std::int64_t solve_id = 0;
};
struct DeleteSolve {
    std::int64_t solve_id = 0;
};
struct AskDeleteSolve {
    std::int64_t solve_id = 0;
};
struct SelectSolve {
    std::int64_t solve_id = 0;
};
struct NextScramble {};
struct ImportCsTimer {
    CsTimerExport exported;
};

}  // namespace tarvolen::timing_action

namespace tarvolen {

using TimingAction =
    std::variant<timing_action::NewSession, timing_action::RenameSession,
                 timing_action::DeleteSession, timing_action::SetInspection,
                 timing_action::SetPenalty, timing_action::SetComment, timing_action::DeleteSolve,
                 timing_action::AskDeleteSolve, timing_action::SelectSolve,
                 timing_action::NextScramble, timing_action::ImportCsTimer>;

}  // namespace tarvolen
