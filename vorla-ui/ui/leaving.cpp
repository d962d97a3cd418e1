// Widgets that leave with motion: the leaving snapshots of removed widgets and the keyed
// hand-over at the end of a rebuild.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Widget motion fills this: for each topmost removed widget (still in the tree) whose Style,
// parent or appear preset asks for a leave transition, a leaving record with its painted
// subtree, unless it never was laid out, is hidden, moved away or suppresses appearing.
void Ui::leave_behind(std::span<const WidgetId>) {}

// Widget motion fills this: a keyed widget that departs from one parent while a new widget
// with its key arrives under another (both with a layout motion) gives the new one a move-in
// from the old place; the departing one joins the moved-away set and leaves no record.
void Ui::hand_over_keyed_widgets(std::span<const WidgetId>) {}

// Widget motion fills this: empties the moved-away set once the rebuild's removal is done.
void Ui::forget_moved_away() {}

}  // namespace vorla
