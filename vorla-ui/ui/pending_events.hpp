#pragma once
// PendingEvents: what the Ui keeps for the app between two turns of the event loop: the
// events raised since the last Ui::poll_wakeup, in raising order (nothing merged, nothing
// dropped), the pending key chord with its time-out, the last click for counting double
// clicks, and the wake-up deadlines.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/wakeup_deadlines.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The first chord of a two-key shortcut, waiting for the second. Without a deadline (no
// chord time-out, or one beyond the clock's range) it never expires by itself.
struct PendingChord {
    KeyChord chord;
    std::optional<Instant> deadline;
};

// The last click: its count goes up by one for a click on the same widget less than 400 ms
// after it, else starts again at 1.
struct ClickRecord {
    std::optional<Instant> at;
    WidgetId widget;
    std::uint32_t count = 0;
};

struct PendingEvents {
    std::vector<UiEvent> events;
    std::optional<PendingChord> chord;  // none while no chord is pending
    ClickRecord last_click;
    WakeupDeadlines wakeups;
};

}  // namespace vorla
