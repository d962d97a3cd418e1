#pragma once
// The self-update as the app keeps it: idle (no check yet), checking, up to date, a newer
// release ready, installing (the version being downloaded) or failed (the last failure).

#include <string>
#include <variant>

#include "app/update/release.hpp"

namespace tarvolen {

namespace update_state {
struct Idle {};
struct Checking {};
struct UpToDate {};
struct Ready {
    Release release;
};
struct Installing {
    std::string version;
};
struct Failed {
    std::string text;
};
}  // namespace update_state

using UpdateState = std::variant<update_state::Idle, update_state::Checking, update_state::UpToDate,
                                 update_state::Ready, update_state::Installing, update_state::Failed>;

// The About section's line on it: empty while idle.
std::string update_status_line(const UpdateState& state);
// A check or an install is under way.
bool update_busy(const UpdateState& state);

}  // namespace tarvolen
