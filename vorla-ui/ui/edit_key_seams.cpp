// The seams of keyboard handling into the areas that build on it.

#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Edit keys fill this: caret movement and deletion in the edited input; true when the key
// did something.
bool Ui::apply_edit_key(std::uint8_t, Modifiers) { return false; }

// Folds fill this: folds the region around the main caret's line (or opens the fold there);
// true when one folded or opened.
bool Ui::fold_at_caret(bool) { return false; }

}  // namespace vorla
