#pragma once
// How a menu bar action's shortcut reaches the native menu: as an accelerator text when
// one chord expresses it, else written out after the label.

#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/ui/shortcuts.hpp"

namespace vorla {

// "Control+Shift+S"; none without a shortcut, for two chords, or for a key no accelerator names.
std::optional<std::string> shortcut_accelerator(const std::optional<Shortcut>& shortcut);
// The label alone, or for a two-chord shortcut the label, a tab and the shortcut in words.
std::string entry_label(std::string_view label, const std::optional<Shortcut>& shortcut);

}  // namespace vorla
