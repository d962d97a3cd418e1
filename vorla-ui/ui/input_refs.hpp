#pragma once
// InputRefs: what input dispatch remembers between events: the modifier keys held, the last
// pointer press (to count double and triple clicks), the text field changed last and the
// input method's pending composition.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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

// The input method's pre-edit text, shown in the focused text input at `caret` until the
// input method commits or clears it. The counter grows by one whenever it is set or cleared.
struct PendingComposition {
    bool active = false;
    std::string text;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;  // within the text
    std::uint64_t caret = 0;  // byte offset in the field where it is inserted
    std::uint64_t counter = 0;
};

struct InputRefs {
    Modifiers modifiers;
    LastPress last_press;
    // Read and cleared by input dispatch and the accessibility actions.
    std::optional<WidgetId> last_changed_field;
    PendingComposition composition;
};

}  // namespace vorla
