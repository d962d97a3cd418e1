// Text fields in the layout pass: their bookkeeping before the engine runs, their shaping
// and caret follow after the rect walk, and the visible runs of text views.

#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Text fields in layout fill this: folds, hidden line ranges and gutter widths brought up
// to date, and the layout nodes of fields whose ranges or gutter changed marked dirty.
void Ui::prepare_text_fields() {}

// Text fields in layout fill this: placeholders and field texts shaped, carets followed.
void Ui::shape_text_fields() {}

// Text fields in layout fill this: the visible runs of text views counted for painting.
void Ui::count_visible_runs() {}

// The width of a text widget's gutter, as text fields in layout stored it.
float Ui::gutter_width(WidgetId id) const {
    const float* width = text_state_->gutter_widths.find(id);
    return width ? *width : 0.0f;
}

}  // namespace vorla
