#include "app/timing/action_controls.hpp"

#include <string>

#include "app/kit/view_kit.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;

Style control_row(float gap) {
    Style style;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.gap = {StyleLength::px(gap), StyleLength::px(gap)};
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

}  // namespace tarvolen
