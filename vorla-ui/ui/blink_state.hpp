#pragma once
// BlinkState: what the frame painter remembers of the caret between frames: where the caret
// of the edited text input stood when the last frame was painted, when its blink started, and
// whether that frame drew it. A caret that moves starts its blink again, visible.

#include <cstdint>
#include <optional>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The edited text input (none: no input is edited) with its main caret and anchor.
struct CaretRecord {
    std::optional<WidgetId> edited;
    std::uint64_t caret = 0;
    std::optional<std::uint64_t> anchor;

    bool operator==(const CaretRecord&) const = default;
};

struct BlinkState {
    CaretRecord painted;
    std::optional<Instant> start;  // none until the first frame
    bool painted_visible = true;
};

}  // namespace vorla
