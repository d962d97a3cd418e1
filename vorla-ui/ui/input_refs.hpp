#pragma once
// InputRefs: what input dispatch remembers between events: the modifier keys held, the last
// pointer press (to count double and triple clicks) and the text field changed last.

#include <cstdint>
#include <optional>

#include "vorla-ui/ui/instant.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

// The count goes up by one for each press on the same widget less than 400 ms after the one
// before, and starts again at 1 otherwise.
struct LastPress {
    Instant at;
    WidgetId widget;
    std::uint32_t count = 0;
};

struct InputRefs {
    Modifiers modifiers;
    LastPress last_press;
    // Read and cleared by input dispatch and the accessibility actions.
    std::optional<WidgetId> last_changed_field;
};

}  // namespace vorla
