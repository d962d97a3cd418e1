// Measuring leaves for the layout engine. Custom widgets answer through their own measure,
// which works in logical pixels.

#include <limits>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// The text measure fills in the text-bearing kinds, images, sliders and icons; every other
// leaf measures 0 by 0.
flex::Size Ui::measure_leaf(std::optional<WidgetId> id, flex::AvailableSpace width,
                            flex::AvailableSpace height, Instant now, FontContent& fonts) {
    if (!id || !contains(*id)) return {};
    std::unique_ptr<CustomWidget>* custom = custom_widgets_->find(*id);
    if (!custom || !*custom) return {};
    const float scale = scale_factor_;
    const float room_x = width.is_definite() ? width.value / scale
                                             : std::numeric_limits<float>::infinity();
    std::optional<float> room_y;
    if (height.is_definite()) room_y = height.value / scale;
    const MeasureContext context{now, scale, node(*id).text_size / scale, &fonts};
    const CustomSize size = (*custom)->measure(room_x, room_y, context);
    return {size.width * scale, size.height * scale};
}

// The text measure fills this: a chosen password mask character is checked against the
// current fonts.
void Ui::update_secret_mask() {}

// The text measure fills this: every measured text widget is laid out again at its final
// content width.
void Ui::lay_out_final_texts(Instant) {}

}  // namespace vorla
