#pragma once
// KeyAction: the editing actions the key bindings produce, by their fixed values. Values 0
// to 21 are the edit keys of a text input; the rest are carried out by keyboard handling.
// Actions travel as their byte value (EditKeyMap, Style::reported_keys, UiEvent::KeyAction).

#include <cstdint>

namespace vorla {

enum class KeyAction : std::uint8_t {
    Backspace,
    Delete,
    CtrlBackspace,
    CtrlDelete,
    CtrlShiftBackspace,
    CtrlShiftDelete,
    Left,
    Right,
    CtrlLeft,
    CtrlRight,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    CtrlHome,
    CtrlEnd,
    Enter,
    Tab,
    CtrlEnter,
    CtrlShiftEnter,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    Escape,
    Space,
    SelectNextMatch,
    Fold,
    Unfold,
};

constexpr std::uint8_t action_value(KeyAction action) { return static_cast<std::uint8_t>(action); }

}  // namespace vorla
