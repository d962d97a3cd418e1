#pragma once
// A laid-out page for paint tests: a root column of 800 × 600 with widgets added under it,
// painted as the frame painter would, with the culling clip on at the viewport.

#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {

struct PaintPage {
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(column(800, 600));

    // A box of the given size and fill.
    static Style filled(float width, float height, Rgba fill) {
        Style style = sized(width, height);
        style.background = fill;
        return style;
    }

    void lay_out() { (void)ui.layout(800, 600); }

    PaintList paint(WidgetId id) {
        UiInternal::paint_state(ui).culling = CullingClip{true, Rect{0, 0, 800, 600}};
        PaintList list;
        ui.paint_widget(id, list);
        UiInternal::paint_state(ui).culling = CullingClip{};
        return list;
    }
};

template <class Command>
std::vector<Command> commands_of(const PaintList& list) {
    std::vector<Command> found;
    for (const DrawCommand& command : list)
        if (const auto* c = std::get_if<Command>(&command.value)) found.push_back(*c);
    return found;
}

}  // namespace vorla::testing
