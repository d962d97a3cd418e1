#pragma once
// EditKeyMap: the fixed map from key chords to editing actions that every Ui makes when it
// is created. The input dispatch looks each key press up here; a bound action (0 to 32) goes
// to the Ui's key handling, which carries it out on the focused widget. Actions 6 to 17 move
// the caret (extending the selection while shift is held).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

class EditKeyMap {
  public:
    // Where an action travels as a byte, 255 stands for none.
    static constexpr std::uint8_t no_action = 255;

    // The standard bindings: 39 chords.
    EditKeyMap();

    // Binds the chord; a chord that is already bound gets the new action.
    void bind(KeyChord chord, std::uint8_t action);

    // The action bound to the key with these modifiers. With shift held and no binding of
    // its own, a named key falls back to its binding without shift (Shift+Left moves and
    // extends), a character key only to a caret movement (so Shift+Control+C is no copy).
    std::optional<std::uint8_t> action(Key key, Modifiers modifiers) const;

    std::size_t size() const { return bindings_.size(); }

  private:
    std::unordered_map<KeyChord, std::uint8_t, KeyChordHash> bindings_;
};

}  // namespace vorla
