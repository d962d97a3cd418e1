#pragma once
// The row of penalty buttons a shown solve carries on the Timer page's card and in the
// Statistics page's detail: "OK", "+2" and "DNF", the solve's own filled with the accent, each
// setting its penalty through a Timing message.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "session/solve_time.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class AppBindings;

inline constexpr std::array<std::pair<std::string_view, Penalty>, 3> penalty_choices{
    {{"OK", Penalty::None}, {"+2", Penalty::PlusTwo}, {"DNF", Penalty::Dnf}}};

// The three buttons under `row`; the two the solve has not take the button variant `other`.
void penalty_buttons(vorla::Ui& ui, vorla::WidgetId row, const StoredSolve& solve, std::uint8_t other,
                     AppBindings& bindings);

}  // namespace tarvolen
