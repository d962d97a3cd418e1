// What text painting reads of text fields in layout. Until it lands its read shows nothing:
// no placeholder is laid out, and no gutter or fold placeholder is painted.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Text fields in layout fill these: the placeholder's laid-out text, the gutter and the
// placeholders of collapsed folds.
const TextLayout* Ui::placeholder_layout(WidgetId) const {
    return nullptr;
}
void Ui::paint_text_gutter(WidgetId, const Rect&, float, float, const Theme&, bool,
                           PaintList&) {}
void Ui::paint_fold_placeholders(WidgetId, float, float, const Theme&, PaintList&) {}

}  // namespace vorla
