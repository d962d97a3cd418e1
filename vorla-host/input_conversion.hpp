#pragma once
// The window host's input conversion: one WindowInput of a window in, zero or more
// InputEvents out, in the order the Ui takes them. The only state is the window's: the four
// modifier flags (stored from every change, cleared when the window loses the focus) and the
// scale factor last given to its Ui, which turns wheel lines into physical pixels.

#include <vector>

#include "vorla-host/window_input.hpp"
#include "vorla-host/window_system.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

// Logical pixels one wheel line scrolls.
inline constexpr float wheel_line_pixels = 48.0f;

// Appends the inputs `input` makes to `out`; `modifiers` is the window's stored state.
void convert_input(const WindowInput& input, Modifiers& modifiers, float scale, std::vector<InputEvent>& out);

// The key code of a key: the logical character folded to lower case, or its named key; with
// a command modifier held, a non-ASCII character gives way to the physical digit or letter.
std::optional<Key> key_code(const WindowInput::KeyPress& key, const Modifiers& modifiers);

// Super, or Control without Alt (Control with Alt is AltGr, which types).
constexpr bool command_held(const Modifiers& m) { return m.super || (m.control && !m.alt); }

// Zero-fill the text a record carries before it is released: typed and composed text may be
// a password's, and the host cannot tell.
void wipe_input_text(WindowInput& input);
void wipe_input_text(InputEvent& event);
void wipe_input_text(SystemEvent& event);

}  // namespace vorla
