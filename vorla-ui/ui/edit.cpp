// Editing keys and typing into the text input being edited, as input dispatch reaches them.

#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Keyboard handling fills this: carries out an editing action; true when it did not.
bool Ui::handle_key(std::uint8_t, Modifiers) { return true; }

// Typing fills this: the text goes in at every caret as one undo step.
void Ui::type_into_edited(std::string_view) {}

// Typing fills this: the input method's pre-edit text becomes the edited input's composition.
void Ui::compose_in_edited(std::string, std::optional<std::pair<std::uint64_t, std::uint64_t>>) {}

}  // namespace vorla
