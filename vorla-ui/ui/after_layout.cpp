// The steps of a full layout pass that need the new geometry, in the order the pass calls
// them around the paint-motion advance.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The after-layout motion fills this: a horizontal follower takes its leader's offset.
void Ui::follow_scroll_links() {}

// The after-layout motion fills this: reveals and layout-change motions of the containers
// the rect walk listed start from their old geometry.
void Ui::start_layout_motions() {}

// The after-layout motion fills this: popovers take their place beside their anchors.
void Ui::place_popovers() {}

// The after-layout motion fills this: whether a window point lies on the arrow a placed
// popover points at its anchor with (physical pixels).
bool Ui::anchor_point(WidgetId, float, float) const { return false; }

// The after-layout motion fills this: sliding selection indicators move to their item.
void Ui::slide_selection_indicators() {}

}  // namespace vorla
