#pragma once
// DialogSpec is what the app keeps for one modal dialog; DialogHandle the ids Ui::dialog
// built for it, which the app keeps to tell its buttons' clicks apart and to focus the
// default button when the dialog first shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct DialogSpec {
    std::optional<std::uint64_t> danger_button;  // drawn as a danger button
    std::string title;
    std::string body;
    std::vector<std::string> buttons;  // labels, in order
    std::uint64_t default_button = 0;  // drawn as an accent button and focused first
};

struct DialogHandle {
    std::vector<WidgetId> buttons;  // in label order
    WidgetId scrim;
    WidgetId panel;
};

}  // namespace vorla
