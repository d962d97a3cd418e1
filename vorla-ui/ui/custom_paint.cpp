// A custom widget's paint: a Painter over the paint list, whose redraw request is the Ui's
// keep-painting flag.

#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

void Ui::paint_custom_content(WidgetId id, const Rect& rect, PaintList& list) {
    Painter painter(list, scale_factor_, flags_.keep_painting);
    paint_custom(id, rect, painter);
}

}  // namespace vorla
