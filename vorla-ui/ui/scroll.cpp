// Scrolling a widget's scroll containers.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Scrolling fills this: every scrolling ancestor scrolls until the widget's box, grown by
// the margin, shows.
void Ui::scroll_into_view(WidgetId, float) {}

}  // namespace vorla
