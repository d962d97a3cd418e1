#pragma once
// The user's actions on the Trainer page, carried by the app's Trainer message. Variants in
// their fixed order.

#include <cstdint>
#include <variant>

#include "analysis/drill_case.hpp"
#include "app/messages/trainer_panel.hpp"

namespace tarvolen::trainer_action {

struct Skip {};
struct ShowPanel {
    TrainerPanel panel = TrainerPanel::Run;
};
struct ToggleCase {
    Case which;
};
struct SelectGroup {
    std::uint64_t group = 0;
    bool on = false;
};
// Every case (true) or none.
struct SelectAll {
    bool all = false;
};
struct SelectSlowest {};
// The recognition quiz's answer.
struct Answer {
    Case which;
};

}  // namespace tarvolen::trainer_action

namespace tarvolen {

using TrainerAction =
    std::variant<trainer_action::Skip, trainer_action::ShowPanel, trainer_action::ToggleCase,
                 trainer_action::SelectGroup, trainer_action::SelectAll,
                 trainer_action::SelectSlowest, trainer_action::Answer>;

}  // namespace tarvolen
