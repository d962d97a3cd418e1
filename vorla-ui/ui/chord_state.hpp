#pragma once
// ChordState: the Ui's shortcut table and the chord capture of a widget that records a
// shortcut (requested, then active while that widget has the focus). The pending first chord
// of a two-chord shortcut is kept with the pending events (PendingEvents::chord).

#include <cstdint>
#include <vector>

#include "vorla-ui/ui/shortcuts.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

enum class ChordCapture : std::uint8_t { none, requested, active };

struct ChordState {
    Shortcuts shortcuts;
    WidgetId capturing;
    ChordCapture capture = ChordCapture::none;
    std::vector<WidgetId> scopes;  // Ui::shortcut_scopes' answer, kept between key presses
};

}  // namespace vorla
