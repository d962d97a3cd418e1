// The undo history of text widgets.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The undo history fills this: drops the widget's history, leaving nothing to undo.
void Ui::discard_edit_history(WidgetId) {}

}  // namespace vorla
