// The seams of keyboard handling into the areas that build on it.

#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Text views fill these four: the direction of the offset's line, vertical and page
// motion (none: not handled) and keeping the caret out of folded lines.
bool Ui::line_is_rtl(WidgetId, std::uint64_t) const { return false; }
std::optional<std::uint64_t> Ui::offset_on_other_line(WidgetId, std::int64_t) { return std::nullopt; }
std::uint32_t Ui::page_lines(WidgetId) const { return 1; }
void Ui::keep_caret_out_of_folds(WidgetId, std::uint64_t) {}

// Folds fill this: folds the region around the main caret's line (or opens the fold there);
// true when one folded or opened.
bool Ui::fold_at_caret(bool) { return false; }

}  // namespace vorla
