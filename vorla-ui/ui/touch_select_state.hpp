#pragma once
// TouchSelection: selecting text by touch in the edited text input: a lone caret handle after
// a tap (hidden 4 s later unless held or its menu is open), start and end handles around a
// selection, the handle a finger holds, and the small menu of edit commands beside them. The
// handles are discs under their carets; positions are physical pixels.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/ui/touch_handle.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

inline constexpr std::uint8_t handle_start = 0;
inline constexpr std::uint8_t handle_end = 1;
inline constexpr std::uint8_t handle_caret = 2;

// The menu popup, its buttons (label, KeyAction value) in order, and the selection and the
// anchor point it was built for.
struct SelectionMenu {
    WidgetId popup;
    std::vector<std::pair<WidgetId, std::uint8_t>> buttons;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    Point anchor;
};

struct TouchSelection {
    // The caret handle: its offset, widget and hide time (none: no time-out).
    std::uint64_t caret_offset = 0;
    WidgetId caret_widget;
    std::optional<Instant> caret_hide;
    // The text input whose selection shows start and end handles.
    WidgetId selected;
    bool caret_menu_open = false;

    std::optional<std::uint8_t> dragged;  // handle_start, handle_end or handle_caret
    bool drag_pending = false;            // not yet moved beyond the slop
    Point drag_start;
    bool drag_started = false;
    std::optional<Point> drag_point;  // the finger holding a handle

    std::optional<SelectionMenu> menu;

    // The handles shown at the last Ui::touch_handles, kept for the next call.
    mutable std::vector<TouchHandle> shown;
};

}  // namespace vorla
