/*
 * Turns inspection time into the clock's text and kind, and a kind into a palette colour.
 */
#include "app/timing/clock_text.hpp"

namespace tarvolen {

ClockText inspection_text(Duration inspected) {
    using namespace std::chrono_literals;
    constexpr Duration inspection = 15s;
    if (inspected <= inspection) {
        const Duration left = inspection - inspected;
        // Adding a second less one tick before the whole division rounds up: 14.2 s left gives 15,
        // exactly 14 s gives 14, and 0 stays 0.
        const auto seconds = (left + 1s - Duration{1}) / Duration{1s};
        return {std::to_string(seconds), ClockKind::Inspecting};
    }
    if (inspected <= 17s) return {"+2", ClockKind::Penalty};
    return {"DNF", ClockKind::Penalty};
}

vorla::Rgba clock_color(const vorla::Palette& palette, ClockKind kind) {
    switch (kind) {
        case ClockKind::Plain: return palette.text;
        case ClockKind::Held: return palette.danger;
        case ClockKind::Ready: return palette.success;
        case ClockKind::Inspecting:
        case ClockKind::CubeReady: return palette.accent;
        case ClockKind::Penalty: return palette.warning;
    }
    // Reached just for a value outside the enum.
    return palette.text;
}

}  // namespace tarvolen
