// The marks a multi-line field paints over the rows in the clip: selections, with a mark on
// each selected empty line, and every caret, all placed through the display so that an
// open composition moves them as it moves the text.

#include <vector>

#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/text_input_paint.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

void paint_multiline_selection(Ui& ui, const TextInputPaint& input, std::uint64_t start,
                               std::uint64_t end, Rgba color, PaintList& list) {
    ui.paint_range_rects(input.id, input.rows, start, end, input.origin, color, list);
}

void paint_multiline_carets(Ui& ui, const TextInputPaint& input, Rgba color, PaintList& list) {
    const auto paint_at = [&](std::uint64_t offset) {
        if (const std::optional<Rect> caret =
                ui.caret_rect_in_runs(input.id, input.rows, offset, input.origin.x, input.origin.y))
            list.push_back(DrawCommand::FilledRect{*caret, color});
    };
    paint_at(UiInternal::focus_state(ui).caret);
    for (const Caret& caret : ui.extra_carets(input.id)) paint_at(caret.head);
}

}  // namespace vorla
