#pragma once
// The steps of a text input's painter that differ between single-line and multi-line
// fields: selections, the composition underline and the carets. Each goes through the
// geometry that hit testing and the input method's window use (`Ui::text_range_rects`,
// `Ui::caret_rect`, `Ui::caret_rect_in_runs`, `paint_range_highlight`), so what is painted
// and what the queries answer cannot drift apart.

#include <cstdint>
#include <span>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
class VisibleRuns;
struct DisplayText;

namespace text {
struct LayoutRun;
}  // namespace text

// One text input as its painter sees it after the clip and the scrolls are known.
struct TextInputPaint {
    WidgetId id;
    Rect rect;
    Point content;   // the text origin, unscrolled
    Point origin;    // the text origin less both scrolls
    float scroll_y;  // the vertical scroll in use
    std::span<const text::LayoutRun> rows;  // the visible rows in the paint clip, in line order
    const DisplayText* display;
};

// Paints the display's pieces of [start, end) in a colour: a selection, or an annotated range.
using PaintRange = void (*)(Ui& ui, const TextInputPaint& input, std::uint64_t start,
                            std::uint64_t end, Rgba color, PaintList& list);

// A single-line selection: the display's pieces of [start, end), the field's height less
// its insets.
void paint_single_line_selection(Ui& ui, const TextInputPaint& input, std::uint64_t start,
                                 std::uint64_t end, Rgba color, PaintList& list);
// The main caret of the edited single-line field, where the input method is told it is.
void paint_single_line_caret(Ui& ui, const TextInputPaint& input, Rgba color, PaintList& list);

// The multi-line selections of the focused field: each extra caret's, then the main one.
void paint_multiline_selection(Ui& ui, const TextInputPaint& input, std::uint64_t start,
                               std::uint64_t end, Rgba color, PaintList& list);
// The main caret, then the extra carets, over the rows in the clip.
void paint_multiline_carets(Ui& ui, const TextInputPaint& input, Rgba color, PaintList& list);

// The composition's underline on every visible row of its line, and its input method's
// cursor range twice as high; nothing without a current composition.
void paint_composition_underline(const TextInputPaint& input, bool multiline, VisibleRuns rows,
                                 float scale, Rgba color, PaintList& list);

}  // namespace vorla
