// Carets and selections of text widgets.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The caret store fills this: moves the widget's remembered offsets into its text.
void Ui::clamp_text_marks(WidgetId) {}

// Text geometry fills this: the caret point of a text offset in the widget.
std::optional<CaretPoint> Ui::point_of_offset(WidgetId, std::uint64_t) const {
    return std::nullopt;
}

}  // namespace vorla
