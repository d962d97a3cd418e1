/*
 * Builds the layout style for a row of controls: children run left to right with the given gap and
 * sit centred across it.
 */
#include "app/timing/action_controls.hpp"

#include <string>

#include "app/kit/view_kit.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

using vorla::Style;
using vorla::StyleLayout;

Style control_row(float gap) {
    Style style = vorla::gapped(StyleLayout::Direction::row, gap);
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

}  // namespace tarvolen
