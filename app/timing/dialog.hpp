#pragma once
// Dialog: the state of a modal confirmation as the Timer page keeps it: title, message,
// button labels and the button to focus. A small stand-in until the UI core's dialog exists;
// its state (with the ids of the last build) takes its place then.

#include <cstddef>
#include <string>
#include <vector>

namespace tarvolen {

struct Dialog {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::size_t focused_button = 0;

    friend bool operator==(const Dialog&, const Dialog&) = default;
};

}  // namespace tarvolen
