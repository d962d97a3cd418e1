// The appear transition of a new widget.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Widget motion fills this: the new widget's appear record, staggered under its parent.
void Ui::start_appear(WidgetId) {}

}  // namespace vorla
