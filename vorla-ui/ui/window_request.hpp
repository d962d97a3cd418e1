#pragma once
// WindowRequest: what a press on a window frame the app draws itself asks of the window
// host, which takes the list once per turn (Ui::take_window_requests). Zones number the frame
// as the Ui's frame queries do: 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 top-right,
// 6 bottom-left, 7 bottom-right.

#include <cstdint>
#include <optional>

namespace vorla {

struct WindowRequest {
    enum Kind : std::uint8_t {
        begin_move = 0,
        begin_resize = 1,  // from `zone`
        toggle_maximized = 3,
        system_menu = 5,   // at (x, y), physical pixels
    };

    std::uint8_t kind = begin_move;
    std::uint8_t zone = 0;
    std::optional<std::uint16_t> value;  // unset by every kind the Ui queues
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const WindowRequest&) const = default;
};

}  // namespace vorla
