/*
 * Answers two questions about an update state without changing it: which sentence describes it,
 * and whether work is still running.
 */
#include "app/update/update_state.hpp"

#include <type_traits>

namespace tarvolen {

std::string update_status_line(const UpdateState& state) {
    return std::visit(
        []<class S>(const S& s) -> std::string {
            // The tests are made at compile time, so a branch that reads s.release or s.text
            // exists only for the alternative with that field. Idle matches no branch and yields
            // the empty string.
            if constexpr (std::is_same_v<S, update_state::Checking>) return "Looking for a new version ...";
            else if constexpr (std::is_same_v<S, update_state::UpToDate>) return "This is the newest version.";
            else if constexpr (std::is_same_v<S, update_state::Ready>)
                return "Version " + s.release.version + " is ready.";
            else if constexpr (std::is_same_v<S, update_state::Installing>)
                return "Updating to " + s.version + " ...";
            else if constexpr (std::is_same_v<S, update_state::Failed>)
                return "Could not look for a new version: " + s.text;
            else return {};
        },
        state);
}

bool update_busy(const UpdateState& state) {
    return std::holds_alternative<update_state::Checking>(state) ||
           std::holds_alternative<update_state::Installing>(state);
}

}  // namespace tarvolen
