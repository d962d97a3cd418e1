// The placeholder of a collapsed fold in the paint pass: a pill after the folded header
// line with three dots in it, standing for the hidden lines.

#include <algorithm>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/gutter_paint.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Paints each collapsed fold as a rounded pill with three dots, at the rectangles fold_markers
// computes, and sizes the dots from the pill. Dots are 18 percent of the pill's height but at
// least 1.5 scaled units: at scale 1 a height of 14 gives 2.52, a height of 8 gives 1.5.
float fold_dot_diameter(float pill_height, float scale) {
    return std::max(pill_height * 0.18f, 1.5f * scale);
}

void Ui::paint_fold_placeholders(WidgetId id, float origin_x, float origin_y, const Theme& theme,
                                 PaintList& list) {
    const WidgetNode& record = node(id);
    Rgba dot_color = record.text_color.value_or(theme.palette.text);
    dot_color.a *= 0.7f;
    const BorderSides all{true, true, true, true};
    // The markers are a view of a shared buffer, so nothing in this loop may call fold_markers
    // again.
    for (const FoldMarker& marker : fold_markers(id, Point{origin_x, origin_y})) {
        const Rect& r = marker.rect;
        const float round = r.height * 0.5f;
        list.push_back(DrawCommand::Box{all, r, theme.palette.selection_secondary,
                                        CornerRadii{round, round, round, round}, 0.0f, Rgba{}});
        const float d = fold_dot_diameter(r.height, scale_factor_);
        const float y = r.y + r.height * 0.5f - d * 0.5f;
        // The fractions are dot centres: a pill 32 wide has them at 8, 16 and 24, and half a
        // diameter is taken off to get the left edge.
        for (const float at : {0.25f, 0.5f, 0.75f})
            list.push_back(DrawCommand::Box{all, Rect{r.x + r.width * at - d * 0.5f, y, d, d},
                                            dot_color,
                                            CornerRadii{d * 0.5f, d * 0.5f, d * 0.5f, d * 0.5f},
                                            0.0f, Rgba{}});
    }
}

}  // namespace vorla
