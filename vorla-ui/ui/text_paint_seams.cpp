// What text painting reads of text editing and of text fields in layout. Until each lands
// its read shows nothing: no caret blinks on, there are no additional carets or remembered
// selections, single-line fields have no caret rect, no placeholder is laid out, and no
// gutter or fold placeholder is painted.

#include "vorla-ui/ui/text_paint_tables.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Carets and selections fill these: the blink, the additional carets, the selection an
// unfocused field keeps, and the caret rect of the focused single-line field.
bool Ui::caret_blink_visible() const {
    return false;
}
std::span<const ExtraCaret> Ui::extra_carets() const {
    return {};
}
std::optional<RememberedSelection> Ui::remembered_selection(WidgetId) const {
    return std::nullopt;
}
std::optional<Rect> Ui::caret_rect(WidgetId) const {
    return std::nullopt;
}
// Text fields in layout fill these: the placeholder's laid-out text, the gutter and the
// placeholders of collapsed folds.
const TextLayout* Ui::placeholder_layout(WidgetId) const {
    return nullptr;
}
void Ui::paint_text_gutter(WidgetId, const Rect&, float, float, const Theme&, bool,
                           PaintList&) {}
void Ui::paint_fold_placeholders(WidgetId, float, float, const Theme&, PaintList&) {}

}  // namespace vorla
