// Presses and drags in text widgets: the gutter of line numbers and folds, carets and
// selections placed by the pointer, and rich-text links.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Text views fill this: the line whose gutter label lies under the pointer.
std::optional<std::uint64_t> Ui::gutter_line_at(WidgetId) const { return std::nullopt; }

// Text views fill this: a press in the gutter toggles a fold or reports the line; true when
// the press went there.
bool Ui::press_in_gutter(WidgetId) { return false; }

// Text views fill this: a press places carets and selections in the input it focused.
void Ui::press_in_text(WidgetId, bool) {}

// Text views fill this: a drag from a press in the edited input moves its caret.
void Ui::drag_text_selection(WidgetId) {}

// Text views fill this: opens the widget's folds that hide the offset.
bool Ui::open_folds_at(WidgetId, std::uint64_t) { return false; }

}  // namespace vorla
