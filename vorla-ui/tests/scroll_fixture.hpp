#pragma once
// Scroll containers for the scrolling tests: a box at a place with one child as large as the
// content, in an input window at scale 1 whose clock the test moves on.

#include <gtest/gtest.h>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla::testing {

struct ScrollWindow : InputWindow {
    using InputWindow::InputWindow;

    // A container of w × h at (x, y) that scrolls on the axes asked, holding content of
    // cw × ch.
    WidgetId container(WidgetId parent, Rect box, float cw, float ch, bool x, bool y,
                       Style style = {}) {
        style.scroll_x = x;
        style.scroll_y = y;
        const WidgetId id = panel(parent, placed(box.x, box.y, box.width, box.height, style));
        panel(id, placed(0, 0, cw, ch));
        return id;
    }
    // A vertical container of w × h at (x, y) under the root.
    WidgetId column(Rect box, float ch, Style style = {}) {
        return container(root, box, box.width, ch, false, true, style);
    }

    Point offset(WidgetId id) { return ui.stored_scroll_offset(id); }
    bool wheel(float x, float y, float dx, float dy) {
        move(x, y);
        return send(InputEvent::WheelPixels{dx, dy});
    }
};

}  // namespace vorla::testing
