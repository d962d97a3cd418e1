#pragma once
// EditKeyMap: the editing key bindings the Ui looks key presses up in, created with the Ui.
// The bindings themselves come with text editing.

namespace vorla {

struct EditKeyMap {};

}  // namespace vorla
