// Tooltips, as hover and presses reach them.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Tooltips fill this: the tooltip on screen goes with its exit motion.
void Ui::hide_tooltip() {}

}  // namespace vorla
