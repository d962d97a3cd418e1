// Carets and selections of text widgets.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The caret store fills this: moves the widget's remembered offsets into its text.
void Ui::clamp_text_marks(WidgetId) {}

}  // namespace vorla
