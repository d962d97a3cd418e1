// The marks a single-line field paints over its one row: the selection, as high as the
// field less its insets, and the main caret.

#include <algorithm>
#include <vector>

#include "vorla-ui/ui/text_input_paint.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

constexpr float selection_inset = 3.0f;

}  // namespace

void paint_single_line_selection(Ui& ui, const TextInputPaint& input, std::uint64_t start,
                                 std::uint64_t end, Rgba color, PaintList& list) {
    const float height = std::max(input.rect.height - 2 * selection_inset, 0.0f);
    for (const Rect& piece : ui.text_range_rects(input.id, input.rows, start, end, input.origin))
        list.push_back(DrawCommand::FilledRect{
            Rect{piece.x, input.rect.y + selection_inset, piece.width, height}, color});
}

void paint_single_line_caret(Ui& ui, const TextInputPaint& input, Rgba color, PaintList& list) {
    if (const std::optional<Rect> caret = ui.caret_rect(input.id))
        list.push_back(DrawCommand::FilledRect{*caret, color});
}

}  // namespace vorla
