// The reveal of a new widget under a laid-out parent.

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// The after-layout motion fills this: the reveal record and the scroll ancestors' snapshots.
void Ui::start_reveal(WidgetId) {}

}  // namespace vorla
